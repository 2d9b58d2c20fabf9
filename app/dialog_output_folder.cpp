// The output folder: choosing it, opening it, making it, clearing earlier images.
#include <QCoreApplication>
#include <QStringList>

#include "app/app_globals.h"
#include "app/stillpick_dlg.h"
#include "images/output_folder.h"
#include "platform/file_ops.h"
#include "platform/prompts.h"

namespace {

constexpr const char* kCannotOpenFolder = QT_TRANSLATE_NOOP("app", "出力先フォルダが開けません");

// "出力先フォルダに既存の画像ファイルが3個あります（jpg 2個、png 1個）\n削除しますか？": what a Yes
// deletes, counted by kind.
std::string DeleteEarlierImagesQuestion(const EarlierImageFiles& images) {
    QStringList counts;
    for (const auto& [kind, count] : images.countByKind) {
        counts.push_back(
            QCoreApplication::translate("app", "%1 %n個", "the images of one kind", count)
                .arg(QString::fromStdString(kind)));
    }
    const int total = static_cast<int>(images.paths.size());
    const QString separator =
        QCoreApplication::translate("app", "、", "between the kinds of images");
    return QCoreApplication::translate(
               "app", "出力先フォルダに既存の画像ファイルが%n個あります（%1）\n削除しますか？",
               nullptr, total)
        .arg(counts.join(separator))
        .toStdString();
}

}  // namespace

void CStillpickDlg::OnBrowseOutputFolder() {
    const std::optional<std::string> chosen = platform::CurrentPrompts().ChooseFolder(
        nullptr, QCoreApplication::translate("app", "出力先フォルダを選択").toStdString(),
        m_outputFolder);
    if (!chosen) {
        return;
    }
    m_outputFolder = *chosen;
    UpdateData(false);
}

void CStillpickDlg::OnOpenOutputFolder() {
    platform::OpenFolderInFileManager(m_outputFolder);
}

bool CStillpickDlg::EnsureOutputFolder() {
    // A file of that name is no folder to write into.
    if (PrepareOutputFolder(m_outputFolder).Ready()) {
        return true;
    }
    platform::AfxMessageBox(this,
                            QCoreApplication::translate("app", kCannotOpenFolder).toStdString(),
                            platform::MessageButtons::Ok, platform::MessageIcon::Exclamation);
    return false;
}

bool CStillpickDlg::CheckExistingImages() {
    // The kind this run writes is replaced too, so it is asked about whatever it is.
    const EarlierImageFiles images = FindEarlierImages(m_outputFolder, g_imageExt);
    if (images.Empty()) {
        return true;
    }
    const platform::MessageAnswer answer = platform::AfxMessageBox(
        this, DeleteEarlierImagesQuestion(images), platform::MessageButtons::YesNoCancel,
        platform::MessageIcon::Question);
    if (answer == platform::MessageAnswer::Cancel) {
        return false;
    }
    if (answer == platform::MessageAnswer::Yes) {
        // A file that cannot be deleted is passed over; the run replaces it if it can.
        DeleteEarlierImages(images);
    }
    return true;
}
