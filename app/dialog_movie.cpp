// Opening a movie: by typed path, by the file dialog or by a drop.
#include <QCoreApplication>
#include <opencv2/core.hpp>

#include "app/app_globals.h"
#include "app/movie_info_text.h"
#include "app/preview_caption.h"
#include "app/stillpick_dlg.h"
#include "images/output_folder.h"
#include "platform/prompts.h"
#include "res/resource.h"
#include "texts/open_problem_text.h"

namespace {

// The folder part of a path: "" for a bare name.
std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "" : path.substr(0, slash == 0 ? 1 : slash);
}

// The open-file dialog's choices: the movie files first, then everything.
std::vector<std::string> MovieFileFilters() {
    const QString patterns = QStringLiteral(
        "*.mp4 *.m4v *.mov *.mkv *.webm *.avi *.wmv *.flv *.mpg *.mpeg *.ts *.m2ts *.mts *.vob "
        "*.3gp *.ogv *.mxf *.h264 *.264 *.hevc *.265");
    return {QCoreApplication::translate("app", "動画ファイル (%1)").arg(patterns).toStdString(),
            QCoreApplication::translate("app", "すべてのファイル (*)").toStdString()};
}

}  // namespace

bool CStillpickDlg::OpenMovie() {
    // A run goes on when the new movie does not open: it is tried on a reader of its own first.
    if (g_exporting) {
        if (const OpenProblem problem = MovieCapture::CanOpen(m_moviePath);
            problem != OpenProblem::None) {
            return RefuseMovie(problem);
        }
        // The run goes on after a "No", and the open movie's path comes back into the field.
        if (!RunMayEnd()) {
            m_moviePath = m_openMoviePath;
            m_prevMoviePath = m_moviePath;
            UpdateData(false);
            return false;
        }
    }
    SetStopped(true);
    // A running worker owns the capture until its walk has ended; the few images its writers
    // still hold are finished without the window waiting for them.
    g_run.StopWalk();
    m_prevMoviePath = m_moviePath;
    // The open movie is released only once the new one is open.
    if (const OpenProblem problem = g_capture.Open(m_moviePath); problem != OpenProblem::None) {
        return RefuseMovie(problem);
    }
    m_openMoviePath = m_moviePath;
    m_lastChosenFolder = FolderOf(m_openMoviePath);
    // The preview's reader opens it too, on its own thread, reading the capture's frame table;
    // nothing of the earlier movie is shown any more.
    m_preview.Open(m_moviePath, g_capture.FrameScan());
    const int frameCount = g_capture.FrameCount();
    m_bar.m_maxFrame = frameCount - 1;
    m_bar.m_endFrame = m_bar.m_maxFrame;
    m_bar.m_startFrame = 0;
    m_bar.m_curFrame = 0;
    m_fps = g_capture.Fps();
    // An interval in seconds is another number of frames at this movie's rate.
    ShowInterval();

    // Opening decoded the first frame: it is shown without a decode.
    cv::Mat first;
    const bool shown = g_capture.Read(first) == ReadOutcome::Frame;
    PreviewFrame opened;
    opened.index = 0;
    opened.outcome = shown ? ReadOutcome::Frame : ReadOutcome::Undecodable;
    m_view.SetCaption(PreviewCaption(opened, FrameSeconds(0)));
    m_view.SetImage(&first);

    m_outputFolder = ProposeOutputFolder(m_moviePath);
    UpdateData(false);
    m_bar.update();
    ShowMovieInfo();
    return true;
}

void CStillpickDlg::ShowMovieInfo() {
    std::string text;
    if (g_capture.IsOpened()) {
        MovieFacts facts;
        facts.width = g_capture.FrameWidth();
        facts.height = g_capture.FrameHeight();
        facts.fps = g_capture.Fps();
        facts.frames = g_capture.FrameCount();
        facts.times = g_capture.Times();
        facts.colours = g_capture.Colours();
        text = MovieInfoText(facts);
    }
    SetDlgItemText(IDC_MOVIE_INFO, text);
    // The line's width counts in the layout of a narrow window.
    OnSize(width(), height());
}

bool CStillpickDlg::RefuseMovie(OpenProblem problem) {
    const std::string refused = m_moviePath;
    // The open movie stays, and so does its path, after which its images are named.
    if (g_capture.IsOpened()) {
        m_moviePath = m_openMoviePath;
        UpdateData(false);
    }
    // The same path is not tried again when the field loses the focus.
    m_prevMoviePath = m_moviePath;
    // A field emptied names no file: there is nothing to tell.
    if (refused.empty()) {
        return false;
    }
    ShowProblem(QCoreApplication::translate("app", "動画ファイルを開けません\n%1\n%2")
                    .arg(QString::fromStdString(refused),
                         QString::fromStdString(TranslatedOpenProblemText(problem)))
                    .toStdString());
    return false;
}

void CStillpickDlg::OnFrameCountKnown() {
    if (!g_capture.IsOpened()) {
        return;
    }
    // The frame times are known now: an interval in seconds may keep frames by the clock, and
    // the movie's line says whether its rate is constant.
    ShowClock();
    ShowMovieInfo();
    const int maxFrame = g_capture.FrameCount() - 1;
    if (maxFrame == m_bar.m_maxFrame) {
        return;
    }
    // An end mark still at the movie's end stays there; a mark the user set stays where it is.
    if (m_bar.m_endFrame == m_bar.m_maxFrame) {
        m_bar.m_endFrame = maxFrame;
    }
    m_bar.m_maxFrame = maxFrame;
    m_bar.update();
}

void CStillpickDlg::OnMoviePathSetFocus() {
    m_prevMoviePath = m_moviePath;
}

void CStillpickDlg::OnMoviePathKillFocus() {
    UpdateData(true);
    if (m_prevMoviePath != m_moviePath) {
        m_prevMoviePath = m_moviePath;
        OpenMovie();
    }
}

void CStillpickDlg::OnBrowseMovie() {
    m_prevMoviePath = m_moviePath;
    // Movies are mostly opened one after another from one folder: the open movie's, else the
    // folder of the last file chosen.
    const std::string start =
        m_openMoviePath.empty() ? m_lastChosenFolder : FolderOf(m_openMoviePath);
    const std::optional<std::string> chosen =
        platform::CurrentPrompts().ChooseOpenFile(this, start, MovieFileFilters());
    if (!chosen) {
        return;
    }
    m_lastChosenFolder = FolderOf(*chosen);
    m_moviePath = *chosen;
    UpdateData(false);
    if (m_prevMoviePath != m_moviePath) {
        m_prevMoviePath = m_moviePath;
        OpenMovie();
    }
}

void CStillpickDlg::OnDropFiles(const std::vector<std::string>& paths) {
    // The first file of the drop, its name whole.
    const std::string& name = paths.front();
    if (name == m_moviePath) {
        return;
    }
    // A file that does not open is reported and leaves the open movie alone.
    m_moviePath = name;
    UpdateData(false);
    OpenMovie();
}
