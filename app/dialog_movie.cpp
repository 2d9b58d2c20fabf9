// Opening a movie: by typed path, by the file dialog or by a drop.
#include <opencv2/core.hpp>

#include "app/stillpick_dlg.h"
#include "export/output_folder.h"
#include "platform/prompts.h"
#include "source/movie_capture.h"

bool CStillpickDlg::OpenMovie() {
    SetStopped(true);
    // A running worker owns the capture until it has ended.
    m_run.StopAndWait();
    m_prevMoviePath = m_moviePath;
    if (g_capture.IsOpened()) {
        g_capture.Release();
    }
    if (!g_capture.Open(m_moviePath)) {
        return false;
    }
    const int frameCount = g_capture.FrameCount();
    m_bar.m_maxFrame = frameCount - 1;
    m_bar.m_endFrame = m_bar.m_maxFrame;
    m_bar.m_startFrame = 0;
    m_bar.m_curFrame = 0;
    m_fps = g_capture.Fps();

    cv::Mat first;
    g_capture.Read(first);
    m_view.SetImage(&first);

    m_outputFolder = ProposeOutputFolder(m_moviePath);
    UpdateData(false);
    m_bar.update();
    return true;
}

void CStillpickDlg::OnFrameCountKnown() {
    if (!g_capture.IsOpened()) {
        return;
    }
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
    const std::optional<std::string> chosen = platform::CurrentPrompts().ChooseOpenFile(this);
    if (!chosen) {
        return;
    }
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
    // A file that does not open leaves the open movie alone.
    if (!MovieCapture::CanOpen(name)) {
        return;
    }
    m_moviePath = name;
    UpdateData(false);
    OpenMovie();
}
