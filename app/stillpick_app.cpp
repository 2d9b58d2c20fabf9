// Start-up: framework set-up, then the main dialog.
#include "app/stillpick_app.h"

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <clocale>

#include "app/stillpick_dlg.h"
#include "res/resources.h"

CStillpickApp theApp;

void CStillpickApp::SetUpFramework(QApplication& application) {
    // Number text in edits is read and written in the C locale whatever the user's locale.
    std::setlocale(LC_NUMERIC, "C");
    // The dialogs ask for the Windows UI font; VL PGothic has its metrics and glyphs.
    QFont::insertSubstitution(QStringLiteral("MS UI Gothic"), QStringLiteral("VL PGothic"));
    QApplication::setOrganizationName(QStringLiteral("Stillpick"));
    // The classic look of the Windows controls the dialog was drawn for.
    QApplication::setStyle(QStringLiteral("Windows"));
    application.setWindowIcon(ApplicationIcon());

    static QTranslator qtTranslator;
    if (qtTranslator.load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"),
                          QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        application.installTranslator(&qtTranslator);
    }
}

bool CStillpickApp::InitInstance() {
    if (auto* application = qobject_cast<QApplication*>(QApplication::instance())) {
        SetUpFramework(*application);
    }
    CStillpickDlg dialog;
    dialog.DoModal();
    return false;
}
