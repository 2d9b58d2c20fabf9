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

ReadOutcome FrameReader::RetrieveGrey(cv::Mat& grey, cv::Size size) {
    grey.release();
    cv::Mat picture;
    const ReadOutcome outcome = Retrieve(picture);
    if (outcome != ReadOutcome::Frame) {
        return outcome;
    }
    cv::Mat full;
    cv::cvtColor(picture, full, cv::COLOR_BGR2GRAY);
    cv::resize(full, grey, size, 0, 0, cv::INTER_AREA);
    return ReadOutcome::Frame;
}
