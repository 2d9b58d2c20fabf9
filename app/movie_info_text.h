// The line that tells the open movie's size, frame rate, length and frame count.
#pragma once

#include <memory>
#include <string>

#include "source/frame_times.h"

struct MovieFacts {
    int width = 0;  // the upright picture
    int height = 0;
    double fps = 0.0;  // as the movie states it; 0 when it states none
    int frames = 0;
    // Every frame's time once the frame table is known; null until then.
    std::shared_ptr<const FrameTimes> times;
};

// The length from the first frame's start to the last frame's end, the last frame lasting as
// long as the gap before it; from the count and the stated rate while the times are not known.
double MovieSeconds(const MovieFacts& facts);

// Seconds as H:MM:SS.ss.
std::string LengthText(double seconds);

// Two lines, in the user's language: "1920 × 1080　29.97 fps" and "0:01:23.46　2500 フレーム";
// "可変 fps" for the rate where the frames are not evenly spaced.
std::string MovieInfoText(const MovieFacts& facts);
