// Continuous and single-frame export.
#include <QCoreApplication>
#include <algorithm>

#include "app/app_globals.h"
#include "app/dialog_texts.h"
#include "app/run_progress_text.h"
#include "app/stillpick_dlg.h"
#include "images/image_files.h"
#include "images/image_names.h"
#include "res/resource.h"
#include "run/export_thread.h"

void CStillpickDlg::OnStartExport() {
    std::optional<NamePattern> names = PrepareRun();
    if (!names) {
        return;
    }
    NormalizeRange();
    StartRun(ExportThreadProc, std::move(*names), std::max(1, StepFrames()), kImagesUnit, Clock());
    m_tellRunEnd = HasWorker();
    m_stopRequested = false;
}

void CStillpickDlg::SetPick(const FramePick& pick) {
    m_pick = pick;
    // Fast mode reads only the frames kept; these picks look at every frame.
    EnableDlgItem(IDC_FAST_MODE, !m_pick.LooksAtFrames());
}

void CStillpickDlg::SetFrameChoice(const FrameChoice& choice) {
    m_frameChoice = choice;
    SetPick(choice.Pick());
    EnableDlgItem(IDC_FAST_MODE, choice.FastModeApplies());
    // The estimate counts the frames listed, or the interval's.
    ShowClock();
}

void CStillpickDlg::OnAbortExport() {
    // Sets the run state flag, and drops the frames that wait for the writers.
    m_stopRequested = HasWorker();
    g_run.RequestStop();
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
    if (!g_capture.IsOpened()) {
        ShowProblem(NoMovieOpenText());
        return;
    }
    const std::optional<NamePattern> names = CheckedNamePattern();
    if (!names || !EnsureOutputFolder()) {
        return;
    }
    const int index = m_bar.m_curFrame;
    const std::string extension = g_imageExt;
    // Named as a run names its images: the name carries the frame's time on the movie's clock
    // where the pattern asks for it.
    ImageNames imageNames(m_outputFolder + "/", SplitMovieName(m_moviePath), extension, *names,
                          g_capture.TimesOrStated());
    // What the movie says of when and where its frames were taken, read once per movie.
    imageNames.TagBy(g_capture.Tags(), m_imageEncoding.metadata);
    std::variant<ImageNames::Named, platform::WriteFailure> image = imageNames.For(index);
    if (const platform::WriteFailure* failure = std::get_if<platform::WriteFailure>(&image)) {
        // No name can be made: the message names the folder instead.
        PostSingleFrameReport(ImageNotWrittenText(*failure, extension));
        return;
    }
    std::string path = std::move(std::get<ImageNames::Named>(image).path);
    StillTags tags = std::move(std::get<ImageNames::Named>(image).tags);
    // The exact frame, never the keyframe shown while the line moved, read and written on the
    // preview's reader thread; what became of it comes back.
    m_preview.Deliver(index, [this, index, path = std::move(path), extension,
                              encoding = m_imageEncoding,
                              tags = std::move(tags)](ReadOutcome outcome, const cv::Mat& frame) {
        if (outcome != ReadOutcome::Frame) {
            PostSingleFrameReport(QCoreApplication::translate("app", "フレーム %1 を読み込めません")
                                      .arg(index)
                                      .toStdString());
        } else if (const std::optional<platform::WriteFailure> failure =
                       WriteImage(path, frame, encoding, tags)) {
            PostSingleFrameReport(ImageNotWrittenText(*failure, extension));
        } else {
            PostSingleFrameWritten(index, path);
        }
    });
}
