// The walk's source on a movie's capture: each call passed on.
#include "walk/walk_source.h"

#include "platform/usable_cores.h"
#include "source/movie_capture.h"

int CaptureSource::FrameWidth() const {
    return m_capture.FrameWidth();
}

int CaptureSource::FrameHeight() const {
    return m_capture.FrameHeight();
}

bool CaptureSource::FrameTableComplete() const {
    return m_capture.FrameTableComplete();
}

int CaptureSource::FrameCount() const {
    return m_capture.FrameCount();
}

void CaptureSource::RenewRestedDecoderThreads() {
    m_capture.RenewRestedDecoderThreads();
}

void CaptureSource::DecodeKeyframesOnly(bool only) {
    m_capture.DecodeKeyframesOnly(only);
}

bool CaptureSource::IsKeyframe(int index) const {
    return m_capture.KeyframeAtOrBefore(index) == index;
}

void CaptureSource::SeekFrame(int index) {
    m_capture.SeekFrame(index);
}

ReadOutcome CaptureSource::Grab() {
    return m_capture.Grab();
}

ReadOutcome CaptureSource::RetrieveGrabbed(cv::Mat& frame) {
    return m_capture.RetrieveGrabbed(frame);
}

ReadOutcome CaptureSource::RetrieveGrabbedSized(cv::Mat& frame, cv::Size size) {
    return m_capture.RetrieveGrabbedSized(frame, size);
}

ReadOutcome CaptureSource::RetrieveGrabbedGrey(cv::Mat& grey, cv::Size size) {
    return m_capture.RetrieveGrabbedGrey(grey, size);
}

std::unique_ptr<PieceDecoders> CaptureSource::DecodeInPieces(const std::vector<int>& frames,
                                                             const std::vector<bool>& pictured,
                                                             const std::atomic<bool>& stop) {
    return m_capture.DecodeInPieces(frames, pictured, platform::UsableCores(), &stop);
}

std::shared_ptr<const HeldFrame> CaptureSource::HoldGrabbed(cv::Size greySize,
                                                            ReadOutcome& outcome) {
    return m_capture.HoldGrabbed(greySize, outcome);
}

ReadOutcome CaptureSource::RetrieveHeld(const HeldFrame& frame, cv::Mat& picture) {
    return m_capture.RetrieveHeld(frame, picture);
}

std::shared_ptr<const HeldFrame> WalkSource::HoldGrabbed(cv::Size greySize, ReadOutcome& outcome) {
    cv::Mat grey;
    outcome = RetrieveGrabbedGrey(grey, greySize);
    cv::Mat picture;
    if (outcome == ReadOutcome::Frame) {
        outcome = RetrieveGrabbed(picture);
    }
    return outcome == ReadOutcome::Frame ? std::make_shared<ConvertedFrame>(picture, grey)
                                         : nullptr;
}

ReadOutcome WalkSource::RetrieveHeld(const HeldFrame& frame, cv::Mat& picture) {
    picture.release();
    const auto* converted = dynamic_cast<const ConvertedFrame*>(&frame);
    if (converted == nullptr || converted->Picture().empty()) {
        return ReadOutcome::Undecodable;
    }
    picture = converted->Picture().clone();
    return ReadOutcome::Frame;
}
