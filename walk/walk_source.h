// What the walk reads its frames from: a movie's capture (CaptureSource), or made-up frames in
// tests. Every call comes from the walk's thread.
#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include <opencv2/core.hpp>

#include "source/held_frame.h"
#include "source/piece_decoders.h"
#include "source/read_outcome.h"

class MovieCapture;

class WalkSource {
public:
    virtual ~WalkSource() = default;
    // The size of the upright frame.
    virtual int FrameWidth() const = 0;
    virtual int FrameHeight() const = 0;
    // Whether every frame has been counted for certain: FrameCount() is then the movie's.
    virtual bool FrameTableComplete() const = 0;
    virtual int FrameCount() const = 0;
    // At the walk's start: decoder threads that have slept are made anew.
    virtual void RenewRestedDecoderThreads() {}
    // Until told otherwise only keyframes are read, each sought: they may be decoded alone.
    virtual void DecodeKeyframesOnly(bool) {}
    // Whether frame `index` is a keyframe, as far as the source can tell.
    virtual bool IsKeyframe(int) const { return false; }
    // The next Grab moves past frame `index`.
    virtual void SeekFrame(int index) = 0;
    // Moves past the next frame without converting it.
    virtual ReadOutcome Grab() = 0;
    // Right after a Grab that gave ReadOutcome::Frame: the frame as a blue-green-red picture of
    // its own size; of `size` (the size it is shown at), made at that size; or as a small grey
    // picture of `size` for the picks to measure. Undecodable, with the picture empty, when it
    // gives none.
    virtual ReadOutcome RetrieveGrabbed(cv::Mat& frame) = 0;
    virtual ReadOutcome RetrieveGrabbedSized(cv::Mat& frame, cv::Size size) = 0;
    virtual ReadOutcome RetrieveGrabbedGrey(cv::Mat& grey, cv::Size size) = 0;
    // The frames `frames` (rising) read by several decoders at once where that pays, those that
    // `pictured` names (empty: all) converted (see MovieCapture::DecodeInPieces); null where the
    // source reads them as well itself.
    virtual std::unique_ptr<PieceDecoders> DecodeInPieces(const std::vector<int>& /*frames*/,
                                                          const std::vector<bool>& /*pictured*/,
                                                          const std::atomic<bool>& /*stop*/) {
        return nullptr;
    }
    // Right after a Grab that gave ReadOutcome::Frame: the frame held past the next Grab, its
    // grey copy of `greySize` to be made on another thread, its picture by RetrieveHeld; null,
    // with why in `outcome`, when it gives none. This default makes both now.
    virtual std::shared_ptr<const HeldFrame> HoldGrabbed(cv::Size greySize, ReadOutcome& outcome);
    // The picture of a frame held, as RetrieveGrabbed gave it then.
    virtual ReadOutcome RetrieveHeld(const HeldFrame& frame, cv::Mat& picture);
};

// The walk's source on a movie's capture, which must outlive it.
class CaptureSource final : public WalkSource {
public:
    explicit CaptureSource(MovieCapture& capture) : m_capture(capture) {}
    int FrameWidth() const override;
    int FrameHeight() const override;
    bool FrameTableComplete() const override;
    int FrameCount() const override;
    void RenewRestedDecoderThreads() override;
    void DecodeKeyframesOnly(bool only) override;
    bool IsKeyframe(int index) const override;
    void SeekFrame(int index) override;
    ReadOutcome Grab() override;
    ReadOutcome RetrieveGrabbed(cv::Mat& frame) override;
    ReadOutcome RetrieveGrabbedSized(cv::Mat& frame, cv::Size size) override;
    ReadOutcome RetrieveGrabbedGrey(cv::Mat& grey, cv::Size size) override;
    // On every core this process may use.
    std::unique_ptr<PieceDecoders> DecodeInPieces(const std::vector<int>& frames,
                                                  const std::vector<bool>& pictured,
                                                  const std::atomic<bool>& stop) override;
    std::shared_ptr<const HeldFrame> HoldGrabbed(cv::Size greySize, ReadOutcome& outcome) override;
    ReadOutcome RetrieveHeld(const HeldFrame& frame, cv::Mat& picture) override;

private:
    MovieCapture& m_capture;
};
