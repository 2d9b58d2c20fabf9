// What every reader can do through its full pictures.
#include "source/frame_reader.h"

#include <opencv2/imgproc.hpp>

#include "frame/frame_halving.h"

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
    if (picture.depth() == CV_16U) {
        picture.convertTo(picture, CV_8U, 1.0 / 257.0);
    }
    cv::Mat full;
    cv::cvtColor(picture, full, cv::COLOR_BGR2GRAY);
    cv::resize(full, grey, size, 0, 0, cv::INTER_AREA);
    return ReadOutcome::Frame;
}
