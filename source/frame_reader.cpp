// What every reader can do through its full pictures.
#include "source/frame_reader.h"

#include <opencv2/imgproc.hpp>

#include "frame/frame_halving.h"
#include "source/held_frame.h"

ReadOutcome FrameReader::RetrieveHalved(cv::Mat& picture, cv::Size towards) {
    const ReadOutcome outcome = Retrieve(picture);
    if (outcome == ReadOutcome::Frame) {
        picture = HalvedTowards(picture, towards);
    }
    return outcome;
}

ReadOutcome FrameReader::RetrieveSized(cv::Mat& picture, cv::Size size) {
    const ReadOutcome outcome = Retrieve(picture);
    if (outcome == ReadOutcome::Frame && !size.empty() && size != picture.size()) {
        cv::Mat sized;
        cv::resize(picture, sized, size, 0, 0, cv::INTER_AREA);
        picture = sized;
    }
    return outcome;
}

ReadOutcome FrameReader::RetrieveGrey(cv::Mat& grey, cv::Size size) {
    grey.release();
    cv::Mat picture;
    const ReadOutcome outcome = Retrieve(picture);
    if (outcome != ReadOutcome::Frame) {
        return outcome;
    }
    GreyOfPicture(picture, size, grey);
    return ReadOutcome::Frame;
}

std::shared_ptr<const HeldFrame> FrameReader::HoldGrabbed(cv::Size, ReadOutcome& outcome) {
    cv::Mat picture;
    outcome = Retrieve(picture);
    return outcome == ReadOutcome::Frame ? std::make_shared<ConvertedFrame>(picture, cv::Mat())
                                         : nullptr;
}

ReadOutcome FrameReader::RetrieveHeld(const HeldFrame& frame, cv::Mat& picture) {
    picture.release();
    const auto* converted = dynamic_cast<const ConvertedFrame*>(&frame);
    if (converted == nullptr || converted->Picture().empty()) {
        return ReadOutcome::Undecodable;
    }
    picture = converted->Picture().clone();
    return ReadOutcome::Frame;
}
