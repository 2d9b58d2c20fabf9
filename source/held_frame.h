// A decoded frame kept past the reader's next one: its grey copy made on another thread, its
// picture when it turns out to be kept.
#pragma once

#include <opencv2/core.hpp>

class HeldFrame {
public:
    virtual ~HeldFrame() = default;
    // Its small grey copy of `size` (see FrameReader::RetrieveGrey); safe on any thread, several
    // at once. False when it gives none.
    virtual bool Grey(cv::Mat& grey, cv::Size size) const = 0;
};

// A held frame already converted into its picture, with its grey copy when made beforehand.
class ConvertedFrame final : public HeldFrame {
public:
    ConvertedFrame(cv::Mat picture, cv::Mat grey)
        : m_picture(std::move(picture)), m_grey(std::move(grey)) {}
    bool Grey(cv::Mat& grey, cv::Size size) const override;
    const cv::Mat& Picture() const { return m_picture; }

private:
    cv::Mat m_picture;
    cv::Mat m_grey;
};

// The grey copy of a blue-green-red picture (8 or 16 bits) at `size`.
void GreyOfPicture(const cv::Mat& picture, cv::Size size, cv::Mat& grey);
