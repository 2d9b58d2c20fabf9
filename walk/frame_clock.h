// An interval in seconds on the movie's clock: which frames it keeps where the frames are not
// evenly spaced, and where "<<" and ">>" go.
#pragma once

#include <memory>
#include <vector>

#include "source/frame_times.h"

// Whether the frames are evenly spaced: the longest gap between two frames exceeds the shortest
// by at most a tenth of it and a millisecond (timestamps in milliseconds round 1/30 s to 33 or
// 34 ms). An interval in seconds then keeps every step-th frame, the step being the interval
// times the rate, rounded.
bool EvenlySpaced(const FrameTimes& times);

// Seconds on the clock of a movie whose frames are not evenly spaced.
struct ClockInterval {
    std::shared_ptr<const FrameTimes> times;  // never null
    double seconds = 1.0;                     // above 0
};

// The clock for an interval of `seconds` on a movie with these frame times: none when the
// times are not known or evenly spaced (the step rule applies), or the interval is not above 0.
std::shared_ptr<const ClockInterval> ClockFor(std::shared_ptr<const FrameTimes> times,
                                              double seconds);

// The frame on screen at time t: the last frame whose time is at or before t (a microsecond of
// rounding allowed), or -1 when t lies before the first frame.
int FrameAt(const FrameTimes& times, double t);

// The frames kept from `first` to `last` (both included, within the movie): for each
// t = time(first) + k × seconds up to time(last), the frame on screen at t, each once, in order.
std::vector<int> FramesOnClock(const ClockInterval& clock, int first, int last);

// The frame `seconds` of the clock before (direction -1) or after (+1) frame `from`: the frame on
// screen at time(from) ± seconds, within the movie; at least one frame away when there is one.
int StepOnClock(const ClockInterval& clock, int from, int direction);
