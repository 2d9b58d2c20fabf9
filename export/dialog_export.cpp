// Continuous and single-frame export.
#include "app/stillpick_dlg.h"

void CStillpickDlg::OnStartExport() {}
void CStillpickDlg::OnAbortExport() {
    SetStopped(true);
    UpdateRunButtons();
}
void CStillpickDlg::NormalizeRange() {}
void CStillpickDlg::OnExportOneFrame() {}
void ExportThreadProc(ExportJob* job) { delete job; }
