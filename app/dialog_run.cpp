// What the continuous export and the clip test share on the user-interface thread: the start
// checks and the start of the run's worker.
#include <memory>

#include "app/app_globals.h"
#include "app/dialog_texts.h"
#include "app/stillpick_dlg.h"
#include "images/image_files.h"
#include "platform/prompts.h"

bool CStillpickDlg::PrepareRun() {
    // The worker of a stopped run has not ended yet.
    if (!m_run.CanStart()) {
        return false;
    }
    // Before the folder checks: earlier images are never deleted for a run that writes nothing.
    if (!g_capture.IsOpened()) {
        ShowProblem(kNoMovieOpen);
        return false;
    }
    // A bad interval has been reported by the exchange and keeps its value; the start goes on.
    UpdateData(true);
    return EnsureOutputFolder() && CheckExistingImages();
}

void CStillpickDlg::ReportRunEnd() {
    const RunOutcome& outcome = m_run.Outcome();
    if (outcome.failure) {
        ShowProblem(ImageNotWrittenText(*outcome.failure) +
                    "\n書き出した画像: " + std::to_string(outcome.kept) + " 枚");
    }
}

void CStillpickDlg::ShowProblem(const std::string& text) {
    platform::AfxMessageBox(this, text, platform::MessageButtons::Ok,
                            platform::MessageIcon::Exclamation);
}

void CStillpickDlg::StartRun(void (*procedure)(ExportJob*), int step) {
    auto job = std::make_unique<ExportJob>();
    job->namePart = SplitMovieName(m_moviePath);
    job->folder = m_outputFolder + "/";
    job->step = step;
    job->firstFrame = m_bar.m_startFrame;
    job->lastFrame = m_bar.m_endFrame;
    m_run.Start(procedure, std::move(job));
    UpdateRunButtons();
}
