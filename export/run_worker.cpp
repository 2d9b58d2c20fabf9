// Run start checks, the walk with the dialog's run state, and the end of a run.
#include "export/run_worker.h"

#include "app/stillpick_dlg.h"
#include "export/handoff_display.h"
#include "platform/worker_thread.h"
#include "source/movie_capture.h"

bool PrepareRun(CStillpickDlg& dialog) {
    // The worker of a stopped run has not ended yet.
    if (g_exporting) {
        return false;
    }
    // A bad interval has been reported by the exchange and keeps its value; the start goes on.
    dialog.UpdateData(true);
    if (!dialog.EnsureOutputFolder() || !dialog.CheckExistingImages()) {
        return false;
    }
    dialog.SetStopped(false);
    dialog.UpdateRunButtons();
    return true;
}

WalkResult RunWalk(const ExportJob& job, WalkTarget& target) {
    CStillpickDlg& dialog = *job.dialog;
    const WalkShared shared{dialog.m_bar.m_startFrame, dialog.m_bar.m_curFrame, dialog.m_fastMode,
                            dialog.m_stopped, g_saveNow};
    HandoffDisplay display(dialog.m_handoff, &dialog);
    const WalkResult result =
        WalkFrames(g_capture, {job.firstFrame, job.endMark, job.step}, shared, target, display);
    display.Finish();
    return result;
}

void EndRun(CStillpickDlg& dialog) {
    // Stopped first: once g_exporting is clear a new run may start at any moment, and nothing of
    // this worker may touch the run state after that.
    dialog.SetStopped(true);
    g_exporting = false;
    platform::PostEvent(&dialog, WM_EXPORT_ENDED);
}
