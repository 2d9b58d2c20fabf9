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
    int lastFrame = 0;  // the end mark: its frame is part of the range
    int step = 1;       // at least 1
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
    // A frame without a picture: one the movie counts but that does not decode (damage), or an
    // index before the first frame.
    enum class EmptyFrame {
        Skip,  // go on with the next index, after a pause of 100 ms at a damaged frame
        End,   // the walk ends there
    };
    virtual ~WalkTarget() = default;
    virtual EmptyFrame OnEmptyFrame() const = 0;
    // The word after the count in the progress text.
    virtual const char* CountUnit() const = 0;
    // Where a kept frame goes. The walk hands over its only reference to the frame's buffer.
    // False when it could not be kept (an image that could not be written): the walk then ends,
    // and the target knows why.
    virtual bool Keep(cv::Mat&& frame, int index) = 0;
    // Of the `handedOver` frames kept so far, how many have reached their place for good, in the
    // order they came (an image on disk); counts and texts follow only those. A target that
    // keeps each frame within Keep has them all.
    virtual int Settled(int handedOver) const { return handedOver; }
    // True once a frame handed over earlier could not be kept: the walk then ends.
    virtual bool Failed() const { return false; }
    // Waits until every frame handed over has settled or failed: the walk's last step.
    virtual void Finish() {}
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

// Why the walk went no further.
enum class WalkEnd {
    RangeDone,   // it passed the end mark
    Stopped,     // a stop request, seen after a read or cutting a read short
    MovieEnded,  // the movie has no frame at the index reached, nor after it
    EmptyFrame,  // a frame without a picture, where the target ends the walk
    KeepFailed,  // the target could not keep a frame
};

struct WalkResult {
    int kept = 0;         // frames the target has kept
    int lastIndex = 0;    // the index the walk ended at
    bool failed = false;  // the target could not keep a frame, and the walk ended there
    WalkEnd end = WalkEnd::RangeDone;
};

// Walks the range: seeks to the first frame, then reads turn by turn up to and including the end
// mark's frame, until a stop request, the movie's end (at once, whatever the end mark says) or a
// frame the target could not keep. Every frame read is
// offered to the display; a frame is kept when its index is the start mark's present value, when it
// lies at least a step past the last kept frame, or on a save request. The count and its text
// follow a frame only once it is kept. Normal mode reads on frame by frame; fast mode seeks a step
// ahead after each frame. The position is the frame the next turn reads, never past the end mark's
// frame. Frames are decoded one by one but converted into pictures only when kept or shown.
WalkResult WalkFrames(MovieCapture& capture, const WalkRange& range, const WalkShared& shared,
                      WalkTarget& target, WalkDisplay& display);

// "<count> <unit> (<percent>%)" with percent = (index - start) / (end - start) x 100, rounded to
// a whole number, `end` being the end mark's frame (100% there). When the start mark stands on the
// end mark there is no share to show, and the text is the count alone: "<count> <unit>".
std::string ProgressText(const char* unit, int count, int index, int start, int end);
