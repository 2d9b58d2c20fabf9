// What the continuous export and the clip test share around their walk: the start checks on the
// user-interface thread, the walk with the dialog's run state, and the end of a run.
#pragma once

#include "export/export_job.h"
#include "export/frame_walk.h"

class CStillpickDlg;

// Start checks, in order: no run may be active; the controls are taken into the members; the
// output folder must exist or be made; the question about earlier images must not be cancelled.
// When all pass, the run state becomes Running (stopped false, buttons switched) and the result
// is true; the caller then fills its job, sets g_exporting and starts its worker.
bool PrepareRun(CStillpickDlg& dialog);

// Worker side: walks the job's range with the dialog's shared run state, showing frames and
// texts through the dialog's hand-off.
WalkResult RunWalk(const ExportJob& job, WalkTarget& target);

// Worker side, the last thing a worker does: the run state becomes Idle and the end is posted.
void EndRun(CStillpickDlg& dialog);
