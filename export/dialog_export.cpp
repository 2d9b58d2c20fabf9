// Continuous and single-frame export.
#include <algorithm>
#include <memory>

#include "app/stillpick_dlg.h"
#include "export/image_files.h"
#include "export/image_target.h"
#include "export/run_worker.h"
#include "source/movie_capture.h"

void CStillpickDlg::OnStartExport() {
    if (!PrepareRun(*this)) {
        return;
    }
    // Swapped before the marks are copied into the job: marks 50 and 20 become 20 and 50, whereas
    // the walk keeps nothing from a reversed range.
    NormalizeRange();
    auto job = std::make_unique<ExportJob>();
    job->namePart = SplitMovieName(m_moviePath);
    job->folder = m_outputFolder + "/";
    // An interval of 0.5 truncates to 0 and is raised to 1; with a step of 0, fast mode would seek
    // the same index again and again.
    job->step = std::max(1, StepFrames());
    job->firstFrame = m_bar.m_startFrame;
    job->endMark = m_bar.m_endFrame;
    job->dialog = this;
    // Set before the worker starts, so that a single-frame request from then on goes through
    // g_saveNow and leaves the capture alone.
    g_exporting = true;
    StartWorker(ExportThreadProc, job.release());
}

void CStillpickDlg::OnAbortExport() {
    SetStopped(true);
    UpdateRunButtons();
}

void CStillpickDlg::NormalizeRange() {
    if (m_bar.m_endFrame < m_bar.m_startFrame) {
        const int start = m_bar.m_startFrame;
        m_bar.m_startFrame = m_bar.m_endFrame;
        m_bar.m_endFrame = start;
    }
    if (m_bar.m_stepFrames < 1) {
        m_bar.m_stepFrames = 1;
    }
}

void CStillpickDlg::OnExportOneFrame() {
    // During a run the worker owns the capture: it writes the frame of its next save test.
    if (g_exporting) {
        g_saveNow = true;
        return;
    }
    UpdateData(true);
    if (!g_capture.IsOpened() || !EnsureOutputFolder()) {
        return;
    }
    const int index = m_bar.m_curFrame;
    cv::Mat frame;
    g_capture.SeekFrame(index);
    g_capture.Read(frame);
    WriteImage(MakeImagePath(m_outputFolder + "/", SplitMovieName(m_moviePath), index), frame);
}

void ExportThreadProc(ExportJob* job) {
    const std::unique_ptr<ExportJob> owned(job);
    if (g_capture.IsOpened()) {
        ImageFileTarget target(job->folder, job->namePart);
        RunWalk(*job, target);
    }
    // Reached even when no movie is open; the dialog pointer comes from the job, which `owned`
    // frees only afterwards.
    EndRun(*job->dialog);
}
