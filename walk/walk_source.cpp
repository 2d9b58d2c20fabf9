// The walk's source on a movie's capture: each call passed on.
#include "walk/walk_source.h"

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
