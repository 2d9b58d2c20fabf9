// Start-up: framework set-up, then the main dialog.
#include "app/stillpick_app.h"

#include <QApplication>
#include <clocale>

#include "app/app_globals.h"
#include "app/remembered_choices.h"
#include "app/stillpick_dlg.h"
#include "platform/classic_look.h"
#include "platform/ui_language.h"
#include "res/resource.h"
#include "res/resources.h"
#include "res/version.h"
#include "source/ffmpeg_log.h"

CStillpickApp theApp;

void CStillpickApp::SetUpCore(QCoreApplication&) {
    // Before any movie is opened, and before a second thread exists.
    SetUpFfmpegLog();
    // Number text is read and written in the C locale whatever the user's locale.
    std::setlocale(LC_NUMERIC, "C");
    QCoreApplication::setOrganizationName(QStringLiteral("Stillpick"));
    QCoreApplication::setApplicationName(QStringLiteral("stillpick"));
    QCoreApplication::setApplicationVersion(QStringLiteral(STILLPICK_VERSION));

    InstallTranslations(SystemUiLanguage());
}

void CStillpickApp::SetUpFramework(QApplication& application) {
    SetUpCore(application);
    platform::UseClassicLook();
    application.setWindowIcon(ApplicationIcon());
}

void OpenMovieAtStart(CStillpickDlg& dialog, const std::string& moviePath) {
    dialog.Create();
    // Put in as bytes, which the path field shows and gives back (a name need not be UTF-8).
    dialog.m_moviePath = moviePath;
    dialog.UpdateData(false);
    dialog.m_prevMoviePath.clear();
    dialog.OnMoviePathKillFocus();
    // With a movie open the keys move the position line from the start.
    if (g_capture.IsOpened()) {
        dialog.m_bar.setFocus(Qt::OtherFocusReason);
    }
}

bool CStillpickApp::InitInstance(const std::string& moviePath) {
    if (auto* application = qobject_cast<QApplication*>(QApplication::instance())) {
        SetUpFramework(*application);
    }
    CStillpickDlg dialog;
    // Before the start-up reads the settings file, whose message names the format remembered.
    RememberedFile remembered;
    dialog.ApplyRememberedChoices(LoadRememberedChoices(&remembered));
    dialog.Create();
    dialog.TellRememberedFile(remembered);
    if (!moviePath.empty()) {
        OpenMovieAtStart(dialog, moviePath);
    }
    dialog.DoModal();
    // What kept the file from being read or written was told at the start; a failed write only
    // now.
    if (const RememberedFile saved = SaveRememberedChoices(dialog.RememberedChoicesNow());
        saved.problem == RememberedFile::Problem::NotSaved) {
        dialog.TellRememberedFile(saved);
    }
    return false;
}
