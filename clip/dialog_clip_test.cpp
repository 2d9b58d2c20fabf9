// The clip extraction test: the marked range written as one movie clip.
#include <memory>

#include "app/stillpick_dlg.h"
#include "clip/clip_writer.h"
#include "export/image_files.h"
#include "export/run_worker.h"
#include "source/movie_capture.h"

void CStillpickDlg::OnClipTest() {
    if (!PrepareRun(*this)) {
        return;
    }
    auto job = std::make_unique<ExportJob>();
    job->namePart = SplitMovieName(m_moviePath);
    job->folder = m_outputFolder + "/";
    // Whole frames whatever the unit, truncated.
    job->step = ClipStepFrames(m_interval);
    // The marks as they stand: a reversed range walks nothing.
    job->firstFrame = m_bar.m_startFrame;
    job->endMark = m_bar.m_endFrame;
    job->dialog = this;
    g_exporting = true;
    StartWorker(ClipTestThreadProc, job.release());
}

void ClipTestThreadProc(ExportJob* job) {
    const std::unique_ptr<ExportJob> owned(job);
    if (g_capture.IsOpened()) {
        ClipTarget clip(ClipPath(job->folder, job->namePart), g_capture.Fps(),
                        cv::Size(g_capture.FrameWidth(), g_capture.FrameHeight()));
        RunWalk(*job, clip);
    }
    EndRun(*job->dialog);
}
