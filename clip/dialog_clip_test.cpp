// The clip extraction test.
#include "app/stillpick_dlg.h"

void CStillpickDlg::OnClipTest() {}
void ClipTestThreadProc(ExportJob* job) { delete job; }
