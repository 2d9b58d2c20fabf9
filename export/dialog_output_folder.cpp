// The output folder: choosing it, opening it, making it, clearing earlier images.
#include "app/stillpick_dlg.h"

void CStillpickDlg::OnBrowseOutputFolder() {}
void CStillpickDlg::OnOpenOutputFolder() {}
bool CStillpickDlg::EnsureOutputFolder() { return false; }
bool CStillpickDlg::CheckExistingImages() { return false; }
