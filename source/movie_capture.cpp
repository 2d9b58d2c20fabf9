// Seeking and reading through OpenCV's capture.
#include "source/movie_capture.h"

MovieCapture g_capture;
std::atomic<bool> g_exporting{false};

MovieCapture::MovieCapture() = default;
MovieCapture::~MovieCapture() = default;

bool MovieCapture::Open(const std::string& path) {
    m_nextIndex = 0;
    return m_capture.open(path, cv::CAP_ANY) && m_capture.isOpened();
}

bool MovieCapture::CanOpen(const std::string& path) {
    cv::VideoCapture trial;
    return trial.open(path, cv::CAP_ANY) && trial.isOpened();
}

bool MovieCapture::IsOpened() const { return m_capture.isOpened(); }

void MovieCapture::Release() {
    m_capture.release();
    m_nextIndex = 0;
}

int MovieCapture::FrameCount() const {
    return static_cast<int>(m_capture.get(cv::CAP_PROP_FRAME_COUNT));
}

double MovieCapture::Fps() const { return m_capture.get(cv::CAP_PROP_FPS); }

int MovieCapture::FrameWidth() const {
    return static_cast<int>(m_capture.get(cv::CAP_PROP_FRAME_WIDTH));
}

int MovieCapture::FrameHeight() const {
    return static_cast<int>(m_capture.get(cv::CAP_PROP_FRAME_HEIGHT));
}

void MovieCapture::SeekFrame(int index) {
    m_capture.set(cv::CAP_PROP_POS_FRAMES, static_cast<double>(index));
    m_nextIndex = index;
}

bool MovieCapture::Read(cv::Mat& frame) {
    frame.release();
    if (!m_capture.isOpened() || !m_capture.read(frame) || frame.empty()) {
        frame.release();
        return false;
    }
    ++m_nextIndex;
    return true;
}

bool MovieCapture::Grab() {
    if (!m_capture.isOpened() || !m_capture.grab()) {
        return false;
    }
    ++m_nextIndex;
    return true;
}
