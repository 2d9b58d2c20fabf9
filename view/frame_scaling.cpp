// Smooth reduction: 2 x 2 box averages while the frame is at least twice the target, then one
// bilinear step of a factor between 1/2 and 1, which still averages neighbouring pixels.
// Area averaging in one step is several times slower at video sizes.
#include "view/frame_scaling.h"

#include <opencv2/imgproc.hpp>

#include "frame/frame_halving.h"

namespace {

bool IsDrawable(const cv::Mat& frame) {
    const int channels = frame.channels();
    return frame.depth() == CV_8U && (channels == 1 || channels == 3 || channels == 4);
}

}  // namespace

void ScaleFrameInto(const cv::Mat& frame, cv::Mat& target) {
    if (target.empty()) {
        return;
    }
    if (frame.empty() || !IsDrawable(frame)) {
        target.setTo(cv::Scalar(0, 0, 0, 255));
        return;
    }
    const cv::Mat source = HalvedTowards(frame, target.size());
    cv::Mat sized;
    if (source.size() == target.size()) {
        sized = source;
    } else {
        cv::resize(source, sized, target.size(), 0, 0, cv::INTER_LINEAR);
    }
    // cvtColor writes into the target's own buffer: same size and type, so nothing is allocated.
    switch (sized.channels()) {
        case 1:
            cv::cvtColor(sized, target, cv::COLOR_GRAY2BGRA);
            break;
        case 3:
            cv::cvtColor(sized, target, cv::COLOR_BGR2BGRA);
            break;
        default: {
            // The alpha channel is not drawn: the picture is opaque.
            cv::Mat colour;
            cv::cvtColor(sized, colour, cv::COLOR_BGRA2BGR);
            cv::cvtColor(colour, target, cv::COLOR_BGR2BGRA);
            break;
        }
    }
}
