// One walk over a frame range, shared by the continuous export and the clip test: the turns with
// their save test, the advance in normal and fast mode, the pauses and the progress text. What
// differs between the two comes in as a WalkTarget; where frames and texts are shown comes in as
// a WalkDisplay. No window is touched here.
#pragma once

#include <atomic>
#include <string>

#include <opencv2/core.hpp>

class MovieCapture;

struct WalkRange {
    int firstFrame = 0;
    int endMark = 0;  // the walk stops before it; its own frame is never read
    int step = 1;     // at least 1
};

// The run state that the walk shares with the user-interface thread.
struct WalkShared {
    const std::atomic<int>& startMark;  // read at every save test: the user may move it
    std::atomic<int>& position;         // the frame that the next turn reads
    const std::atomic<int>& fastMode;   // read at every advance
    const std::atomic<bool>& stopped;   // read after every read
    std::atomic<bool>& saveNow;         // a request to keep the next frame; cleared once kept
};

// What the export and the clip test do differently.
class WalkTarget {
public:
    enum class EmptyFrame {
        Skip,  // pause 100 ms and go on with the next index
        End,   // the walk ends there
    };
    virtual ~WalkTarget() = default;
    virtual EmptyFrame OnEmptyFrame() const = 0;
    // The word after the count in the progress text.
    virtual const char* CountUnit() const = 0;
    // Where a kept frame goes. The frame is only lent for the call.
    virtual void Keep(const cv::Mat& frame, int index) = 0;
};

// Where the walk's frames and progress go on their way to the screen. Never waits for the screen.
class WalkDisplay {
public:
    virtual ~WalkDisplay() = default;
    // Whether a frame shown now would reach the screen. A frame that is not kept is converted
    // into a picture only when the display wants it. `last`: no frame of the range follows.
    virtual bool WantsFrame(bool /*last*/) { return true; }
    // Shows a frame that the display wanted. The walk hands over its only reference to the
    // frame's buffer and never touches that buffer again.
    virtual void ShowFrame(cv::Mat&& frame) = 0;
    virtual void ShowText(std::string text) = 0;
    // The position moved.
    virtual void RepaintBar() = 0;
};

struct WalkResult {
    int kept = 0;       // frames handed to the target, failed writes included
    int lastIndex = 0;  // the index the walk ended at
};

// Walks the range: seeks to the first frame, then reads turn by turn until the end mark or a
// stop request. Every frame read is offered to the display; a frame is kept when its index is
// the start mark's present value, when it lies at least a step past the last kept frame, or on
// a save request. Normal mode reads on frame by frame; fast mode seeks a step ahead after each
// frame. Frames are decoded one by one but converted to pictures only when kept or shown.
WalkResult WalkFrames(MovieCapture& capture, const WalkRange& range, const WalkShared& shared,
                      WalkTarget& target, WalkDisplay& display);

// "<count> <unit> (<percent>%)" with percent = (index - start) / (end - start) x 100, rounded to
// a whole number. When the start mark stands on the end mark there is no share to show, and the
// text is the count alone: "<count> <unit>".
std::string ProgressText(const char* unit, int count, int index, int start, int end);
