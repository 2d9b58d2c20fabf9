// The frame count a movie's header states, guarded against absurd or damaged header values.
#pragma once

#include <cstdint>

// The most frames a header may state: a day at 1000 frames per second. A larger figure is a
// damaged header, and the counted frames follow from the frame table anyway.
constexpr int kMaxStatedFrames = 86'400'000;

// `statedFrames` when positive (the container's own count), else `seconds` x `fps` rounded;
// never negative and never above kMaxStatedFrames, whatever the inputs (NaN and infinities
// included).
int StatedFrameCount(int64_t statedFrames, double seconds, double fps);

// `value` rounded to the nearest integer and kept within [low, high]; NaN gives `low`.
int ClampedRound(double value, int low, int high);
