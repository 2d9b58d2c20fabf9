// What the preview asks for and what it is given: a frame at a position, exact or the keyframe
// before it.
#pragma once

#include <opencv2/core.hpp>

#include "frame/preview_request.h"
#include "source/read_outcome.h"

// A frame the reader has read for the preview, or why it has none.
struct PreviewFrame {
    // The opening of the movie it belongs to (PreviewReader::Open counts them).
    int movie = 0;
    // The request it answers.
    long serial = 0;
    // The position asked for.
    int position = 0;
    // The frame read: the position itself when exact, else the keyframe before it.
    int index = 0;
    PreviewPrecision precision = PreviewPrecision::Exact;
    // ReadOutcome::Frame with `picture` set, or why there is no picture (`picture` empty).
    ReadOutcome outcome = ReadOutcome::Ended;
    cv::Mat picture;
};
