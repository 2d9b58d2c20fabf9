// Hand-off slot. The worker copies its frame into the slot's own buffer and the UI takes that
// buffer whole, so no frame buffer is ever shared by the two threads: each buffer is touched by
// one thread at a time, handed over under the mutex. (Sharing one by its reference count would
// save the copy, but the count lives in OpenCV, where race checkers cannot see it.)
#include "export/progress_handoff.h"

#include <utility>

bool ProgressHandoff::PreviewDue(Clock::time_point& next) {
    const Clock::time_point now = Clock::now();
    if (now < next) {
        return false;
    }
    next = now + m_previewInterval;
    return true;
}

bool ProgressHandoff::MarkPending() {
    const bool post = !m_pending;
    m_pending = true;
    return post;
}

bool ProgressHandoff::TakeFrame(const cv::Mat& frame) {
    frame.copyTo(m_frame);
    return MarkPending();
}

bool ProgressHandoff::OfferFrame(const cv::Mat& frame, bool& taken) {
    std::lock_guard lock(m_mutex);
    if (m_observer != nullptr) {
        m_observer->FrameOffered(frame);
    }
    taken = PreviewDue(m_nextFrame);
    return taken && TakeFrame(frame);
}

bool ProgressHandoff::OfferLastFrame(const cv::Mat& frame) {
    std::lock_guard lock(m_mutex);
    return TakeFrame(frame);
}

bool ProgressHandoff::OfferText(std::string text) {
    std::lock_guard lock(m_mutex);
    if (m_observer != nullptr) {
        m_observer->TextOffered(text);
    }
    m_text = std::move(text);
    return MarkPending();
}

bool ProgressHandoff::RequestRepaint() {
    std::lock_guard lock(m_mutex);
    if (!PreviewDue(m_nextRepaint)) {
        return false;
    }
    return MarkPending();
}

ProgressHandoff::Contents ProgressHandoff::Take() {
    Contents contents;
    std::lock_guard lock(m_mutex);
    contents.frame = std::move(m_frame);
    m_frame.release();
    contents.text = std::move(m_text);
    m_text.reset();
    m_pending = false;
    return contents;
}

void ProgressHandoff::SetPreviewInterval(Clock::duration interval) {
    std::lock_guard lock(m_mutex);
    m_previewInterval = interval;
    m_nextFrame = {};
    m_nextRepaint = {};
}

void ProgressHandoff::SetObserver(Observer* observer) {
    std::lock_guard lock(m_mutex);
    m_observer = observer;
}
