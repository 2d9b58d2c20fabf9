// The clip extraction test: the marked range written as one movie clip.
#include "app/run_progress_text.h"
#include "app/stillpick_dlg.h"
#include "clip/clip_test_thread.h"
#include "clip/clip_writer.h"

void CStillpickDlg::OnClipTest() {
    std::optional<NamePattern> names = PrepareRun();
    if (!names) {
        return;
    }
    // Whole frames whatever the unit, truncated; the marks as they stand, so that a reversed
    // range walks nothing.
    StartRun(ClipTestThreadProc, std::move(*names), ClipStepFrames(m_interval), kClipFramesUnit);
}
