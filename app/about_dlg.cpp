// The About box: icon, name and version, one line on what the tool does.
#include "app/about_dlg.h"

#include "res/resources.h"

CAboutDlg::CAboutDlg(QWidget* parent) : DialogBase(AboutDialogTemplate(), parent) {}
