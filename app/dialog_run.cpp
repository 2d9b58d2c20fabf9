// What the continuous export and the clip test share on the user-interface thread: the start
// checks and the start of the run's worker.
#include <QCoreApplication>
#include <memory>

#include "app/app_globals.h"
#include "app/dialog_texts.h"
#include "app/stillpick_dlg.h"
#include "images/image_files.h"
#include "images/image_writer_pool.h"
#include "platform/prompts.h"
#include "run/export_thread.h"
#include "texts/name_pattern_text.h"
#include "texts/unreadable_text.h"
#include "texts/write_problem_text.h"

std::optional<NamePattern> CStillpickDlg::PrepareRun() {
    // The worker of a stopped run has not ended yet.
    if (!g_run.CanStart()) {
        return std::nullopt;
    }
    // Before the folder checks: earlier images are never deleted for a run that writes nothing.
    if (!g_capture.IsOpened()) {
        ShowProblem(NoMovieOpenText());
        return std::nullopt;
    }
    std::optional<NamePattern> names = CheckedNamePattern();
    if (!names) {
        return std::nullopt;
    }
    // A bad interval has been reported by the exchange and keeps its value; the start goes on.
    UpdateData(true);
    if (!EnsureOutputFolder() || !CheckExistingImages()) {
        return std::nullopt;
    }
    return names;
}

void CStillpickDlg::ReportRunEnd() {
    const RunOutcome& outcome = g_run.Outcome();
    if (outcome.failure) {
        ShowProblem(
            ImageNotWrittenText(*outcome.failure, g_imageExt) +
            QCoreApplication::translate("app", "\n書き出した画像: %n 枚", nullptr, outcome.kept)
                .toStdString());
    }
    if (outcome.unreadable.count > 0) {
        // The count is for the English, which says how many images were written.
        ShowProblem(
            QCoreApplication::translate("app", "書き出しを終えました。%1", nullptr, outcome.kept)
                .arg(QString::fromStdString(UnreadableFramesText(outcome.unreadable)))
                .toStdString());
    }
    if (outcome.listFailure) {
        ShowProblem(
            QCoreApplication::translate("app", "フレームの一覧を書き出せませんでした\n%1\n%2")
                .arg(QString::fromStdString(outcome.listFailure->path),
                     QString::fromStdString(WriteProblemText(*outcome.listFailure, "csv")))
                .toStdString());
    }
}

std::optional<NamePattern> CStillpickDlg::CheckedNamePattern() {
    auto parsed = NamePattern::Parse(m_namePattern);
    if (const NamePatternProblem* problem = std::get_if<NamePatternProblem>(&parsed)) {
        ShowProblem(NamePatternProblemText(m_namePattern, *problem));
        return std::nullopt;
    }
    return std::get<NamePattern>(std::move(parsed));
}

void CStillpickDlg::ShowProblem(const std::string& text) {
    platform::AfxMessageBox(this, text, platform::MessageButtons::Ok,
                            platform::MessageIcon::Exclamation);
}

void CStillpickDlg::StartRun(RunProcedure procedure, NamePattern names, int step, const char* unit,
                             std::shared_ptr<const ClockInterval> clock) {
    auto job = std::make_unique<ExportJob>();
    job->capture = &g_capture;
    job->namePart = SplitMovieName(m_moviePath);
    job->folder = m_outputFolder + "/";
    job->extension = g_imageExt;
    job->encoding = m_imageEncoding;
    job->names = std::move(names);
    job->writeFrameList = m_writeFrameList;
    const int writers = g_imageWriters;
    job->writers = writers > 0 ? writers : ImageWriterPool::OnePerCore();
    job->step = step;
    job->clock = std::move(clock);
    job->pick = m_pick;
    // The clip test keeps by the interval.
    if (procedure == ExportThreadProc) {
        job->listed =
            m_frameChoice.Listed(*g_capture.TimesOrStated(), m_bar.m_startFrame, m_bar.m_endFrame);
    }
    job->firstFrame = m_bar.m_startFrame;
    job->lastFrame = m_bar.m_endFrame;
    job->fastMode = m_fastMode != 0;
    job->shownSize = ShownFrameSize();
    m_runUnit = unit;
    // The worker feeds the view from now on; what the preview's reader had yet to read is
    // dropped, without waiting for it.
    m_preview.Cancel();
    m_view.SetCaption("");
    g_run.Start(procedure, std::move(job), this);
    UpdateRunButtons();
}
