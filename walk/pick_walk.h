// The walk of a pick that looks at what frames show: every frame of the range read in order,
// measured beside the decoding, judged in order.
#pragma once

#include "walk/frame_walk.h"

// WalkFrames for a range whose pick looks at frames (range.pick.LooksAtFrames(), no frames
// listed). Each frame read is held as the decoder gave it (WalkSource::HoldGrabbed) and handed to
// a MeasureLine; the walk's thread reads on while the line's threads make the grey copies and
// measure them, and judges each frame once its measures are back, in the order of the frames, so
// that the pick keeps what it would keep measuring in line. A frame is converted into its picture
// only once it is kept: the sharpest of a stretch stays held until its stretch ends. A stop drops
// the frames not judged yet.
WalkResult WalkPicks(WalkSource& source, const WalkRange& range, const WalkShared& shared,
                     WalkTarget& target, WalkDisplay& display);
