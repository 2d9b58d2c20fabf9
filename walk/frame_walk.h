// One walk over a frame range, shared by the continuous export, the clip test and the batch: the
// turns with their save test, the advance in normal and fast mode, the pauses and the progress.
// What differs between them comes in as a WalkTarget; where frames and progress are shown comes
// in as a WalkDisplay. No window is touched here, and no text is made: progress goes out as data.
#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <vector>

#include <opencv2/core.hpp>

#include "platform/write_failure.h"
#include "walk/frame_clock.h"
#include "walk/frame_pick.h"
#include "walk/walk_source.h"

class MovieCapture;

// The range and which of its frames are kept: every step-th frame, or, for an interval in
// seconds on a movie whose frames are not evenly spaced, the frames on screen at every interval
// of the movie's clock (FramesOnClock from the first frame).
struct WalkRange {
    int firstFrame = 0;
    int lastFrame = 0;  // the end mark: its frame is part of the range
    int step = 1;       // at least 1; used when there is no clock
    std::shared_ptr<const ClockInterval> clock;
    // By what the frames show, within the interval; every frame of the range is then decoded.
    FramePick pick;
    // The frames kept, rising, within the range, in place of the interval and the pick (N evenly
    // spread, given places, the keyframes): the walk jumps from one to the next, whatever the
    // mode, and the start mark's frame is kept only when listed. Null for none.
    std::shared_ptr<const std::vector<int>> listed;
};

// The run state that the walk shares with the user-interface thread.
struct WalkShared {
    const std::atomic<int>& startMark;  // read at every save test: the user may move it
    std::atomic<int>& position;         // the frame that the next turn reads
    const std::atomic<int>& fastMode;   // read at every advance
    const std::atomic<bool>& stopped;   // read after every read
    std::atomic<bool>& saveNow;         // a request to keep the next frame; cleared once kept
};

// Where kept frames go: what the export, the clip test and the batch do differently.
class WalkTarget {
public:
    // A frame without a picture: one the movie counts but that does not decode (damage), or an
    // index before the first frame.
    enum class EmptyFrame {
        Skip,  // go on with the next index
        End,   // the walk ends there
    };
    // How the frames handed over so far stand.
    struct Settlement {
        // How many have reached their place for good, in the order they came (an image on
        // disk); counts and progress follow only those.
        int settled = 0;
        // Set once one of them could not be kept: the walk then ends.
        std::optional<platform::WriteFailure> failure;
    };

    virtual ~WalkTarget() = default;
    virtual EmptyFrame OnEmptyFrame() const = 0;
    // Where a kept frame goes. The walk hands over its only reference to the frame's buffer.
    // Nothing when the frame was taken; why, when it could not be kept (an image that could not
    // be written): the walk then ends.
    virtual std::optional<platform::WriteFailure> Keep(cv::Mat&& frame, int index) = 0;
    // Of the `handedOver` frames taken so far, how they stand. A target that keeps each frame
    // within Keep has them all.
    virtual Settlement Settled(int handedOver) const { return {handedOver, std::nullopt}; }
    // Waits until every frame handed over has settled or failed: the walk's last step.
    virtual void Finish() {}
};

// How far the walk has come, each time a kept frame has settled.
struct WalkProgress {
    int count = 0;  // frames kept and settled, this one included
    int index = 0;  // the index of this frame
    int first = 0;  // the start mark when this frame was kept
    int last = 0;   // the end mark's frame
    // How far through the range the frame stands on the movie's clock (0 … 1), when the range
    // keeps frames by that clock.
    std::optional<double> clockShare;
};

// Where the walk's frames and progress go on their way to the screen. Never waits for the screen.
class WalkDisplay {
public:
    virtual ~WalkDisplay() = default;
    // Whether a frame shown now would reach the screen. A frame that is not kept is converted
    // into a picture only when the display wants it. `last`: no frame of the range follows.
    virtual bool WantsFrame(bool /*last*/) { return true; }
    // The size the display draws frames at (none: their own): a frame shown is converted once,
    // straight to it where it is smaller, at a fraction of the cost of the whole frame.
    virtual cv::Size ShownSize() const { return {}; }
    // Shows a frame that the display wanted. The walk hands over its only reference to the
    // frame's buffer and never touches that buffer again.
    virtual void ShowFrame(cv::Mat&& frame) = 0;
    // Another kept frame has settled.
    virtual void ShowProgress(const WalkProgress& progress) = 0;
    // The position moved.
    virtual void RepaintBar() = 0;
};

// Why the walk went no further.
enum class WalkEnd {
    RangeDone,   // it passed the end mark
    Stopped,     // a stop request, seen after a read or cutting a read short
    MovieEnded,  // the movie has no frame at the index reached, nor after it
    EmptyFrame,  // a frame without a picture, where the target ends the walk
    KeepFailed,  // the target could not keep a frame
};

// The frames of the range that could not be read (damage): the movie counts them, they give no
// picture.
struct UnreadableFrames {
    // The most indices kept; the count goes on beyond.
    static constexpr std::size_t kMaxIndices = 10000;
    int count = 0;
    std::vector<int> indices;  // rising, the first kMaxIndices of them

    void Add(int index) {
        ++count;
        if (indices.size() < kMaxIndices) {
            indices.push_back(index);
        }
    }
};

struct WalkResult {
    int kept = 0;       // frames the target has kept
    int lastIndex = 0;  // the index the walk ended at
    // The frame the target could not keep, the first in the order kept; the walk ended there.
    std::optional<platform::WriteFailure> failure;
    WalkEnd end = WalkEnd::RangeDone;
    // Met on the way: in normal mode every frame of the range is read, in fast mode the frames
    // kept and those read on after one that could not be; and the frames of the range that the
    // movie counts for certain (a complete frame table) after its readable end.
    UnreadableFrames unreadable;
};

// Walks the range on `source`: seeks to the first frame, then reads turn by turn up to and
// including the end mark's frame, until a stop request, the movie's end (at once, whatever the end
// mark says) or a frame the target could not keep. Every frame read is offered to the display; a
// frame is kept when its index is the start mark's present value, when it lies at least a step past
// the last kept frame (with a clock: when it is one of the frames on the clock), or on a save
// request. With a pick that looks at frames, every frame is decoded and measured on a small grey
// copy beside the decoding (WalkPicks), and the pick says which are kept, in the order of the
// frames (the sharpest frame of a stretch is held until the stretch ends, and kept at the range's
// end, not after a stop); a save request keeps the frame it falls on. The progress follows a frame
// only once it has settled in the target. Normal mode reads on frame by frame; fast mode seeks a
// step ahead (the next frame on the clock) after each frame; a pick that looks at frames reads
// frame by frame whatever the mode. The position is the frame the next turn reads, never past the
// end mark's frame. Frames are decoded one by one but converted into pictures only when kept or
// shown.
WalkResult WalkFrames(WalkSource& source, const WalkRange& range, const WalkShared& shared,
                      WalkTarget& target, WalkDisplay& display);
// The same on a movie's capture.
WalkResult WalkFrames(MovieCapture& capture, const WalkRange& range, const WalkShared& shared,
                      WalkTarget& target, WalkDisplay& display);
