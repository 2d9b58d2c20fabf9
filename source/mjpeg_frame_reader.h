// The reader of last resort: MJPEG in AVI read packet by packet from the file's own index and
// decoded by TurboJPEG, for such movies that the demuxer's checks turn away.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "source/ffmpeg_objects.h"
#include "source/frame_reader.h"

// Frames are found by the AVI's index, frame i being the i-th packet of the video stream; the
// count is the one the file states. There is no frame table: the count is never counted.
class MjpegFrameReader final : public FrameReader {
public:
    // Opens the movie, once a first frame of the size it states has been decoded; nullptr when
    // it is not an MJPEG AVI, or none is.
    static std::unique_ptr<MjpegFrameReader> Open(const std::string& path);

    void Start(const InterruptFlag&, std::function<void()>) override {}
    int FrameCount() const override { return m_statedFrameCount; }
    bool FrameTableComplete() const override { return false; }
    // No scan runs.
    bool WaitForFrameTable(std::chrono::milliseconds) override { return true; }
    // The stated count at the stated rate.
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
    MjpegFrameReader(FfmpegPtr<AVFormatContext> format, int stream);
    // The next packet of the video stream into m_packet; false at the end or on a read error.
    bool ReadPacket();

    const FfmpegPtr<AVFormatContext> m_format;  // open, never null
    const FfmpegPtr<AVPacket> m_packet;         // the packet of the last grab
    const int m_stream;
    // TurboJPEG's decompressor, freed with the reader.
    const std::shared_ptr<void> m_decompressor;
    // As the file states them, checked when the reader was opened.
    const double m_fps;
    const int m_width;
    const int m_height;
    const int m_statedFrameCount;
    const std::shared_ptr<const FrameTimes> m_times;
    // The frame the next packet read holds; -1 where a seek is needed first.
    int m_next = 0;
};
