// Frame times of a movie read at its stated rate.
#include "source/frame_times.h"

#include <cstddef>

FrameTimes ConstantRateFrameTimes(int frames, double fps) {
    FrameTimes times;
    if (frames <= 0 || !(fps > 0.0)) {
        return times;
    }
    times.seconds.reserve(static_cast<std::size_t>(frames));
    for (int i = 0; i < frames; ++i) {
        times.seconds.push_back(i / fps);
    }
    times.keyframes.assign(static_cast<std::size_t>(frames), true);
    return times;
}
