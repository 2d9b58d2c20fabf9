// What a walk that meets the movie's end before its end mark counts as unreadable.
#pragma once

#include <algorithm>

#include "walk/frame_walk.h"
#include "walk/walk_source.h"

// Frames that the movie counts for certain but that never came (a file cut short after its
// index): none of them can be read. Where the count is not certain, nothing is added.
inline void AddFramesThatNeverCame(const WalkSource& source, int from, int lastFrame,
                                   UnreadableFrames& unreadable) {
    if (!source.FrameTableComplete()) {
        return;
    }
    for (int missing = from; missing <= std::min(lastFrame, source.FrameCount() - 1); ++missing) {
        unreadable.Add(missing);
    }
}
