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
    // The marks are taken as they stand: a reversed range walks nothing.
    auto* job =
        new ExportJob{SplitMovieName(m_moviePath), m_outputFolder + "/", ClipStepFrames(m_interval),
                      m_bar.m_startFrame,          m_bar.m_endFrame,     this};
    g_exporting = true;
    StartWorker(ClipTestThreadProc, job);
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
