// The presentation time of each frame of a movie, and which frames are keyframes: what a run
// needs to keep frames by the movie's clock and to list the frames it wrote.
#pragma once

#include <vector>

struct FrameTimes {
    // Seconds from the first frame's presentation, one per frame in presentation order, rising.
    std::vector<double> seconds;
    // Whether each frame is a keyframe (one that decodes without the frames before it).
    std::vector<bool> keyframes;

    int Count() const { return static_cast<int>(seconds.size()); }
};

// The times of `frames` frames at a constant `fps`, every frame a keyframe: for a movie without a
// frame table, whose frames stand where the rate it states puts them.
FrameTimes ConstantRateFrameTimes(int frames, double fps);
