// The program's own walk over a frame range, timed, with nothing shown: what a run's worker does
// apart from the preview.
#pragma once

#include "source/movie_capture.h"
#include "walk/frame_walk.h"

namespace bench {

struct TimedWalk {
    double seconds = 0.0;
    double cpuSeconds = 0.0;  // the processor time of this process's threads during the walk
    int kept = 0;
    MovieCapture::Counters work;  // what the capture did during the walk alone
};

// Walks frames `first` (0 unless given) to `end` - 1 of an opened capture with `step`, in fast or
// normal mode.
TimedWalk TimeWalk(MovieCapture& capture, WalkTarget& target, int end, int step, bool fast,
                   int first = 0);

// Waits (at most a minute) until the capture's frame table is complete, so that a walk measures
// reaching frames, not the table's scan.
void WaitForFrameTable(const MovieCapture& capture);

}  // namespace bench
