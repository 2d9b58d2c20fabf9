// The movie clip's encoder: MPEG-4 Part 2 in a QuickTime file, through FFmpeg's libraries.
#pragma once

#include <memory>
#include <string>

#include <opencv2/core.hpp>

class ClipEncoder {
public:
    // Creates the file (an existing one is replaced) and writes its header, for frames of
    // `frameSize` at `fps`; nullptr when the rate or size is refused or the file cannot be
    // made. Odd sides lose their last column or row, as 4:2:0 chroma asks.
    static std::unique_ptr<ClipEncoder> Open(const std::string& path, double fps,
                                             cv::Size frameSize);
    ~ClipEncoder();
    ClipEncoder(const ClipEncoder&) = delete;
    ClipEncoder& operator=(const ClipEncoder&) = delete;

    // Appends an 8-bit (or 16-bit) blue-green-red frame of the opened size; false, and nothing
    // appended, for another frame.
    bool Append(const cv::Mat& frame);
    // Drains the encoder and completes the file; later appends are refused.
    void Finish();

private:
    struct Parts;
    explicit ClipEncoder(std::unique_ptr<Parts> parts);
    bool Send(bool last);

    std::unique_ptr<Parts> m_parts;
};
