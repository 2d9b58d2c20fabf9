// Frame counts from header values, with every double-to-int conversion guarded.
#include "source/stated_frame_count.h"

#include <algorithm>
#include <cmath>

int ClampedRound(double value, int low, int high) {
    if (std::isnan(value) || value <= low) {
        return low;
    }
    if (value >= high) {
        return high;
    }
    return static_cast<int>(std::lround(value));
}

int StatedFrameCount(int64_t statedFrames, double seconds, double fps) {
    if (statedFrames > 0) {
        return static_cast<int>(std::min<int64_t>(statedFrames, kMaxStatedFrames));
    }
    if (!std::isfinite(seconds) || !std::isfinite(fps) || seconds <= 0.0 || fps <= 0.0) {
        return 0;
    }
    return ClampedRound(seconds * fps, 0, kMaxStatedFrames);
}
