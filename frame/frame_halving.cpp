// Halving by 2 x 2 box averages: OpenCV's fast path of INTER_AREA for a factor of exactly 2.
#include "frame/frame_halving.h"

#include <opencv2/imgproc.hpp>

cv::Size HalvedSize(cv::Size frame, cv::Size target) {
    if (target.width > 0 && target.height > 0) {
        while (frame.width >= 2 * target.width && frame.height >= 2 * target.height) {
            frame = cv::Size(frame.width / 2, frame.height / 2);
        }
    }
    return frame;
}

cv::Mat HalvedTowards(const cv::Mat& frame, cv::Size target) {
    cv::Mat source = frame;
    if (target.width <= 0 || target.height <= 0) {
        return source;
    }
    while (source.cols >= 2 * target.width && source.rows >= 2 * target.height) {
        // The fast path needs even sizes; an odd last row or column is a fraction of one pixel
        // of the result.
        const cv::Mat even = source(cv::Rect(0, 0, source.cols & ~1, source.rows & ~1));
        cv::Mat halved;
        cv::resize(even, halved, cv::Size(even.cols / 2, even.rows / 2), 0, 0, cv::INTER_AREA);
        source = halved;
    }
    return source;
}
