// Fitting the requested frames to a movie and handing them to the walk.
#include "batch/frame_range.h"

#include <algorithm>

std::optional<FrameSpan> SpanOfMovie(std::optional<int> from, std::optional<int> to,
                                     int frameCount) {
    const int lastFrame = frameCount - 1;
    FrameSpan span{from.value_or(0), std::min(to.value_or(lastFrame), lastFrame)};
    if (lastFrame < 0 || span.first > span.last) {
        return std::nullopt;
    }
    return span;
}

WalkRange WalkRangeOf(const FrameSpan& span, int step, std::shared_ptr<const ClockInterval> clock,
                      FramePick pick) {
    // The walk's end mark is its last frame.
    return WalkRange{span.first, span.last, step, std::move(clock), pick};
}
