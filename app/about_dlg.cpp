// The About box: icon, name and version, one line on what the tool does.
#include "app/about_dlg.h"

#include <QCoreApplication>

#include "res/resources.h"
#include "res/version.h"

CAboutDlg::CAboutDlg(QWidget* parent) : DialogBase(AboutDialogTemplate(), parent) {}

bool CAboutDlg::OnInitDialog() {
    DialogBase::OnInitDialog();
    // The version is not part of the text that is translated.
    SetDlgItemText(IDC_VERSION_LINE, QCoreApplication::translate("app", "Stillpick、Version %1")
                                         .arg(QStringLiteral(STILLPICK_VERSION))
                                         .toStdString());
    return true;
}
