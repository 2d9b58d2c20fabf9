// Hand-off slot: the frame is copied into the slot's own buffer, so the worker keeps its own.
#include "export/progress_handoff.h"

bool ProgressHandoff::OfferFrame(const cv::Mat& frame) {
    std::lock_guard lock(m_mutex);
    frame.copyTo(m_frame);
    m_hasFrame = true;
    const bool post = !m_pending;
    m_pending = true;
    return post;
}

bool ProgressHandoff::OfferText(std::string text) {
    std::lock_guard lock(m_mutex);
    m_text = std::move(text);
    const bool post = !m_pending;
    m_pending = true;
    return post;
}

bool ProgressHandoff::RequestRepaint() {
    std::lock_guard lock(m_mutex);
    const bool post = !m_pending;
    m_pending = true;
    return post;
}

ProgressHandoff::Contents ProgressHandoff::Take() {
    Contents contents;
    std::lock_guard lock(m_mutex);
    if (m_hasFrame) {
        contents.frame = m_frame.clone();
        m_hasFrame = false;
    }
    contents.text = std::move(m_text);
    m_text.reset();
    m_pending = false;
    return contents;
}
