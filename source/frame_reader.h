// The reading side of one opened movie: what the capture asks of whichever reader opened it.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include <opencv2/core.hpp>

#include "source/frame_times.h"
#include "source/held_frame.h"
#include "source/interrupt_flag.h"
#include "source/picture_conversion.h"
#include "source/read_outcome.h"

class FrameIndexScan;

// How the frames read so far were reached, for benchmarks.
struct ReadCounters {
    int decoded = 0;   // frames decoded, shown or passed over
    int jumps = 0;     // jumps to a keyframe
    int restarts = 0;  // decodings started again from the first frame
};

// Frame i is the i-th frame that reading from the start delivers. A reader is used by one thread
// at a time, except where a member says otherwise.
class FrameReader {
public:
    virtual ~FrameReader() = default;

    // The capture has taken the reader: reads from now on give up while `interrupt` is raised,
    // and `tableComplete` runs on a thread of the reader's own whenever the frame table has
    // become complete. Both outlive the reader.
    virtual void Start(const InterruptFlag& interrupt, std::function<void()> tableComplete) = 0;

    // The number of frames: counted once the frame table is complete, else as the movie states
    // it. Safe to ask from any thread, as is FrameTableComplete.
    virtual int FrameCount() const = 0;
    virtual bool FrameTableComplete() const = 0;
    // Waits until the frame table is as exact as it gets, or `limit` has passed; true when it is.
    virtual bool WaitForFrameTable(std::chrono::milliseconds limit) = 0;

    // The time of every frame, once they are known for certain (the frame table is complete):
    // the same object from then on. Null until then, and for good when they cannot be known.
    // Safe to ask from any thread.
    virtual std::shared_ptr<const FrameTimes> Times() const = 0;

    virtual double Fps() const = 0;
    // The size of the upright frame.
    virtual int FrameWidth() const = 0;
    virtual int FrameHeight() const = 0;

    // Makes frame `index` (not negative) the grabbed one and moves past it: Frame, or
    // Undecodable, Ended or Interrupted as ReadOutcome says.
    virtual ReadOutcome Grab(int index) = 0;
    // Converts the frame of the last Grab that gave Frame into an 8-bit blue-green-red picture:
    // Frame, or Undecodable (and `picture` empty) when it gives none of the movie's size.
    virtual ReadOutcome Retrieve(cv::Mat& picture) = 0;
    // The same frame as a small grey picture of `size` (8-bit, averaged over the area each pixel
    // covers), for looking at what it shows. This default converts the whole frame first.
    virtual ReadOutcome RetrieveGrey(cv::Mat& grey, cv::Size size);
    // The same frame halved towards `towards` as HalvedTowards halves it (frame/frame_halving.h),
    // the same size: a frame to show, made at that size. This default converts the whole frame
    // first.
    virtual ReadOutcome RetrieveHalved(cv::Mat& picture, cv::Size towards);
    // The same frame at `size` (upright; none: its own): a frame to show, made at the size it is
    // shown at. This default converts the whole frame first.
    virtual ReadOutcome RetrieveSized(cv::Mat& picture, cv::Size size);
    // The same frame held past the next Grab (null, with why in `outcome`, when it gives none):
    // its grey copy of `greySize` to be made on another thread, its picture by RetrieveHeld.
    // This default converts the picture now.
    virtual std::shared_ptr<const HeldFrame> HoldGrabbed(cv::Size greySize, ReadOutcome& outcome);
    // The picture of a frame this reader held, as Retrieve gave it then: Frame, or Undecodable
    // (and `picture` empty).
    virtual ReadOutcome RetrieveHeld(const HeldFrame& frame, cv::Mat& picture);

    // The last keyframe at or before frame `index`, a frame that decodes without the frames
    // before it; none while the reader cannot tell (the frame table does not know it yet).
    virtual std::optional<int> KeyframeAtOrBefore(int index) const = 0;

    virtual ReadCounters Work() const { return {}; }

    // How Retrieve makes its pictures (halved ones, to show, keep 8 bits). This default, for
    // readers whose pictures come converted, ignores it.
    virtual void SetPictureOptions(const PictureOptions&) {}
    // The colours of the movie's frames as tagged, with the guess where they are not; none
    // where the reader cannot tell. Safe to ask from any thread.
    virtual std::optional<ColourDescription> Colours() const { return std::nullopt; }

    // The decoder's threads, if it has any and they have slept a while, are made anew before the
    // next frame is read; the position is then found again by a jump. See
    // MovieCapture::RenewRestedDecoderThreads.
    virtual void RenewRestedDecoderThreads() {}

    // Until told otherwise only keyframes, and few of the frames between them, are asked for: a
    // reader may then decode the keyframes alone on the way from one to the next, where that
    // gives the pictures decoding in order gives. This default decodes as always.
    virtual void DecodeKeyframesOnly(bool) {}

    // The scan that builds the frame table, for another reader of the same movie to read too;
    // null for a reader without one.
    virtual std::shared_ptr<FrameIndexScan> FrameScan() const { return nullptr; }
};
