// The reader of last resort: OpenCV's own reader of MJPEG in AVI, for such movies that FFmpeg's
// libraries do not open.
#pragma once

#include <memory>
#include <string>

#include <opencv2/videoio.hpp>

#include "source/frame_reader.h"

// Frames are found by OpenCV's position property; the count is the one the file states. There
// is no frame table: the count is never counted.
class MjpegFrameReader final : public FrameReader {
public:
    // Opens the movie, once the reader has delivered a first frame of the size it states;
    // nullptr when it does not. The reader is opened anew after that trial, so that the first
    // grab delivers the first frame.
    static std::unique_ptr<MjpegFrameReader> Open(const std::string& path);

    void Start(const InterruptFlag&, std::function<void()>) override {}
    int FrameCount() const override { return m_statedFrameCount; }
    bool FrameTableComplete() const override { return false; }
    // No scan runs.
    bool WaitForFrameTable(std::chrono::milliseconds) override { return true; }
    // The stated count at the stated rate: OpenCV's reader gives no timestamps.
    std::shared_ptr<const FrameTimes> Times() const override { return m_times; }
    double Fps() const override { return m_fps; }
    int FrameWidth() const override { return m_width; }
    int FrameHeight() const override { return m_height; }
    ReadOutcome Grab(int index) override;
    ReadOutcome Retrieve(cv::Mat& picture) override;
    // Every MJPEG frame is a picture of its own.
    std::optional<int> KeyframeAtOrBefore(int index) const override {
        return index >= 0 ? std::optional<int>(index) : std::nullopt;
    }

private:
    explicit MjpegFrameReader(std::unique_ptr<cv::VideoCapture> capture);

    // Open, never null.
    const std::unique_ptr<cv::VideoCapture> m_capture;
    // As the file states them, checked when the reader was opened.
    const double m_fps;
    const int m_width;
    const int m_height;
    const int m_statedFrameCount;
    const std::shared_ptr<const FrameTimes> m_times;
    // The frame the OpenCV reader delivers next; -1 after the end, where its next grab would
    // deliver the first frame again.
    int m_next = 0;
};
