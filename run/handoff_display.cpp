// Hand-off display: offer, then post only when the user-interface thread has nothing pending.
#include "run/handoff_display.h"

#include "platform/worker_thread.h"
#include "run/run_events.h"

bool HandoffDisplay::WantsFrame(bool last) {
    m_lastOfWalk = last;
    return last || m_handoff.FrameWanted();
}

void HandoffDisplay::ShowFrame(cv::Mat&& frame) {
    bool taken = false;
    Post(m_handoff.OfferFrame(std::move(frame), taken));
    if (taken) {
        m_passedOver.release();
    } else if (m_lastOfWalk) {
        Post(m_handoff.OfferLastFrame(std::move(frame)));
        m_passedOver.release();
    } else {
        m_passedOver = std::move(frame);
    }
}

void HandoffDisplay::Finish() {
    if (!m_passedOver.empty()) {
        Post(m_handoff.OfferLastFrame(std::move(m_passedOver)));
        m_passedOver.release();
    }
}

void HandoffDisplay::ShowProgress(const WalkProgress& progress) {
    Post(m_handoff.OfferProgress(progress));
}

void HandoffDisplay::RepaintBar() {
    Post(m_handoff.RequestRepaint(m_position));
}

void HandoffDisplay::Post(bool needed) {
    if (needed) {
        platform::PostEvent(m_receiver, WM_EXPORT_PROGRESS);
    }
}
