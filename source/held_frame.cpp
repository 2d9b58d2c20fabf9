// Held frames that are pictures already.
#include "source/held_frame.h"

#include <opencv2/imgproc.hpp>

#include "frame/grey_copy.h"

bool ConvertedFrame::Grey(cv::Mat& grey, cv::Size size) const {
    // The stored copy serves only at its exact size and is handed out sharing its pixels, so
    // writing into `grey` would change it here too; any other size is made anew from the picture.
    if (!m_grey.empty() && m_grey.size() == size) {
        grey = m_grey;
        return true;
    }
    if (m_picture.empty()) {
        return false;
    }
    GreyOfPicture(m_picture, size, grey);
    return true;
}

void GreyOfPicture(const cv::Mat& picture, cv::Size size, cv::Mat& grey) {
    cv::Mat eight = picture;
    if (picture.depth() == CV_16U) {
        // Full scale maps to full scale: 65535 / 257 = 255.
        picture.convertTo(eight, CV_8U, 1.0 / 257.0);
    }
    cv::Mat full;
    cv::cvtColor(eight, full, cv::COLOR_BGR2GRAY);
    ShrinkToGrey(full, size, grey);
}
