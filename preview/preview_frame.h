// What the preview asks for and what it is given: a frame at a position, exact or the keyframe
// before it.
#pragma once

#include <opencv2/core.hpp>

#include "source/read_outcome.h"

enum class PreviewPrecision {
    Keyframe,  // the last keyframe at or before the position: one decode away, shown while moving
    Exact,     // the frame at the position itself
};

// How the position came to be asked for: a step of the frame buttons or keys, after which more
// steps back are likely; or any other move (a release, a rest of the line, a jump), which wants
// its frame alone.
enum class PreviewMove {
    Jump,
    Step,
};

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
