// Hand-off display: offer, then post only when the user-interface thread has nothing pending.
#include "export/handoff_display.h"

#include "export/export_job.h"
#include "platform/worker_thread.h"

// A frame that the hand-off does not take is held in m_passedOver, replacing the one held before;
// once a newer frame is taken, the held one is out of date and dropped.
void HandoffDisplay::ShowFrame(const cv::Mat& frame) {
    bool taken = false;
    Post(m_handoff.OfferFrame(frame, taken));
    if (taken) {
        m_passedOver.release();
    } else {
        m_passedOver = frame;
    }
}

// Offers the frame still held from ShowFrame, if there is one; a second call finds none and posts
// nothing.
void HandoffDisplay::Finish() {
    if (!m_passedOver.empty()) {
        Post(m_handoff.OfferLastFrame(m_passedOver));
        m_passedOver.release();
    }
}

void HandoffDisplay::ShowText(std::string text) {
    Post(m_handoff.OfferText(std::move(text)));
}

void HandoffDisplay::RepaintBar() {
    Post(m_handoff.RequestRepaint());
}

void HandoffDisplay::Post(bool needed) {
    if (needed) {
        platform::PostEvent(m_receiver, WM_EXPORT_PROGRESS);
    }
}
