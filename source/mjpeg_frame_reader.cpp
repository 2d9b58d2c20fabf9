// Reading MJPEG in AVI through OpenCV's own reader.
#include "source/mjpeg_frame_reader.h"

#include <climits>

#include <opencv2/videoio/registry.hpp>

#include "source/stated_frame_count.h"

namespace {

int StatedSize(const cv::VideoCapture& capture, cv::VideoCaptureProperties property) {
    return ClampedRound(capture.get(property), 0, INT_MAX);
}

double StatedFps(const cv::VideoCapture& capture) {
    const double fps = capture.get(cv::CAP_PROP_FPS);
    return fps > 0.0 && fps < 1e6 ? fps : 0.0;
}

}  // namespace

// Only OpenCV's own reader of MJPEG in AVI is asked: its FFmpeg reader decodes with the same
// libraries as the decoder, without the decoder's limit to local files; its image-sequence reader
// would take a picture file for a movie; the others read cameras and pipelines, not files.
std::unique_ptr<MjpegFrameReader> MjpegFrameReader::Open(const std::string& path) {
    if (!cv::videoio_registry::hasBackend(cv::CAP_OPENCV_MJPEG)) {
        return nullptr;
    }
    try {
        auto capture = std::make_unique<cv::VideoCapture>();
        if (!capture->open(path, cv::CAP_OPENCV_MJPEG) || !capture->isOpened()) {
            return nullptr;
        }
        const int width = StatedSize(*capture, cv::CAP_PROP_FRAME_WIDTH);
        const int height = StatedSize(*capture, cv::CAP_PROP_FRAME_HEIGHT);
        cv::Mat first;
        if (width <= 0 || height <= 0 || !capture->read(first) || first.cols != width ||
            first.rows != height) {
            return nullptr;
        }
        capture = std::make_unique<cv::VideoCapture>();
        if (!capture->open(path, cv::CAP_OPENCV_MJPEG) || !capture->isOpened()) {
            return nullptr;
        }
        return std::unique_ptr<MjpegFrameReader>(new MjpegFrameReader(std::move(capture)));
    } catch (const cv::Exception&) {
        // A reader that throws does not read this file.
        return nullptr;
    }
}

MjpegFrameReader::MjpegFrameReader(std::unique_ptr<cv::VideoCapture> capture)
    : m_capture(std::move(capture)),
      m_fps(StatedFps(*m_capture)),
      m_width(StatedSize(*m_capture, cv::CAP_PROP_FRAME_WIDTH)),
      m_height(StatedSize(*m_capture, cv::CAP_PROP_FRAME_HEIGHT)),
      m_statedFrameCount(
          ClampedRound(m_capture->get(cv::CAP_PROP_FRAME_COUNT), 0, kMaxStatedFrames)),
      m_times(m_fps > 0.0 && m_statedFrameCount > 0
                  ? std::make_shared<const FrameTimes>(
                        ConstantRateFrameTimes(m_statedFrameCount, m_fps))
                  : nullptr) {}

ReadOutcome MjpegFrameReader::Grab(int index) {
    // The reader refuses a position past its last frame, and a grab past that frame would start
    // over at the first.
    if (index != m_next && !m_capture->set(cv::CAP_PROP_POS_FRAMES, static_cast<double>(index))) {
        m_next = -1;
        return ReadOutcome::Ended;
    }
    if (!m_capture->grab()) {
        m_next = -1;
        return ReadOutcome::Ended;
    }
    m_next = index + 1;
    return ReadOutcome::Frame;
}

ReadOutcome MjpegFrameReader::Retrieve(cv::Mat& picture) {
    picture.release();
    if (!m_capture->retrieve(picture) || picture.empty()) {
        picture.release();
        return ReadOutcome::Undecodable;
    }
    return ReadOutcome::Frame;
}
