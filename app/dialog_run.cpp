// What the continuous export and the clip test share on the user-interface thread: the start
// checks and the start of the run's worker.
#include <memory>

#include "app/stillpick_dlg.h"
#include "export/image_files.h"

bool CStillpickDlg::PrepareRun() {
    // The worker of a stopped run has not ended yet.
    if (!m_run.CanStart()) {
        return false;
    }
    // A bad interval has been reported by the exchange and keeps its value; the start goes on.
    UpdateData(true);
    return EnsureOutputFolder() && CheckExistingImages();
}

void CStillpickDlg::StartRun(void (*procedure)(ExportJob*), int step) {
    auto job = std::make_unique<ExportJob>();
    job->namePart = SplitMovieName(m_moviePath);
    job->folder = m_outputFolder + "/";
    job->step = step;
    job->firstFrame = m_bar.m_startFrame;
    job->endMark = m_bar.m_endFrame;
    m_run.Start(procedure, std::move(job));
    UpdateRunButtons();
}
