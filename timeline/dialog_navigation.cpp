// The frame buttons and the popup menu's range commands.
#include "app/stillpick_dlg.h"

void CStillpickDlg::OnStepBack() {}
void CStillpickDlg::OnFrameBack() {}
void CStillpickDlg::OnFrameForward() {}
void CStillpickDlg::OnStepForward() {}
void CStillpickDlg::OnStartHere() {}
void CStillpickDlg::OnEndHere() {}
void CStillpickDlg::OnGoToStart() {}
void CStillpickDlg::OnGoToEnd() {}
