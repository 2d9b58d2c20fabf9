// The interval in frames or seconds.
#include "app/stillpick_dlg.h"

int CStillpickDlg::StepFrames() const { return static_cast<int>(m_interval); }
void CStillpickDlg::OnToggleIntervalUnit() {}
void CStillpickDlg::OnIntervalKillFocus() {}
