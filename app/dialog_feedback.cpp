// What the window tells once images are written: a notice on the bar that names what was
// written and where, and a desktop notification while the window is not the active one.
#include <QCoreApplication>

#include "app/stillpick_dlg.h"
#include "platform/desktop_notices.h"
#include "platform/prompts.h"

void CStillpickDlg::TellWritten(const std::string& notice, const std::string& summary) {
    m_bar.SetNotice(notice);
    m_bar.update();
    // Someone who turned to another window while the images were written hears of it there.
    if (!isActiveWindow()) {
        platform::CurrentDesktopNotices().Notify(summary, notice);
    }
}

void CStillpickDlg::TellRunEnd() {
    if (!m_tellRunEnd) {
        return;
    }
    m_tellRunEnd = false;
    const int kept = g_run.Outcome().kept;
    const QString folder = QString::fromStdString(m_outputFolder);
    const std::string notice =
        (m_stopRequested
             ? QCoreApplication::translate(
                   "app", "書き出しを中止しました: %n 枚を %1 に書き出しました", nullptr, kept)
             : QCoreApplication::translate(
                   "app", "書き出しを終えました: %n 枚を %1 に書き出しました", nullptr, kept))
            .arg(folder)
            .toStdString();
    const std::string summary =
        (m_stopRequested ? QCoreApplication::translate("app", "書き出しを中止しました")
                         : QCoreApplication::translate("app", "書き出しを終えました"))
            .toStdString();
    TellWritten(notice, summary);
}

void CStillpickDlg::TellFrameWritten(int frame, const std::string& path) {
    TellWritten(QCoreApplication::translate("app", "フレーム %1 を書き出しました: %2")
                    .arg(frame)
                    .arg(QString::fromStdString(path))
                    .toStdString(),
                QCoreApplication::translate("app", "1 枚書き出しました").toStdString());
}
