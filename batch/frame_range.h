// The frames of a movie that a batch export walks: the given first and last frame, both
// included, fitted to the movie, and their form for the walk.
#pragma once

#include <optional>
#include <string>

#include "batch/batch_options.h"
#include "walk/frame_walk.h"

struct FrameSpan {
    int first = 0;
    int last = 0;  // included
    int Count() const { return last - first + 1; }
};

// The span of a movie with `frameCount` frames: --from (default 0) to --to (default the last
// frame), a --to past the end taken as the last frame. Nothing when no frame is left: an empty
// movie, or --from past its last frame.
std::optional<FrameSpan> SpanOfMovie(std::optional<int> from, std::optional<int> to,
                                     int frameCount);

// The walk over the span with the step: the one place where the included last frame meets the
// walk's range.
// `clock`: the frames on the movie's clock in place of every step-th, or null; `pick`: how the
// frames are chosen within the interval.
WalkRange WalkRangeOf(const FrameSpan& span, int step,
                      std::shared_ptr<const ClockInterval> clock = nullptr, FramePick pick = {});

// The range and the places the options ask for on one movie: --from and --to as frames (a time
// as the frame on screen at it; a --to past the end as none), the frames of --at.
struct FramesAsked {
    std::optional<int> from;
    std::optional<int> to;
    std::vector<int> placed;  // --at's frames, rising, each once
    std::string problem;      // why the movie cannot be exported (Japanese), "" when it can
};
FramesAsked FramesAskedOf(const BatchOptions& options, const FrameTimes& times, int frameCount);

// The frames listed in place of the interval within the span (--count, --at, --keyframes), or
// null when the interval chooses.
std::shared_ptr<const std::vector<int>> ListedFramesOf(const BatchOptions& options,
                                                       const FrameTimes& times,
                                                       const FrameSpan& span,
                                                       const std::vector<int>& placed);
