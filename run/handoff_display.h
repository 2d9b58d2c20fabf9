// The walk's display on a worker thread: frames, progress and the position go into the hand-off
// slot, and a progress event is posted to the receiver on the user-interface thread when none is
// pending. The walk prepares a frame to show only when the slot would take it; the last frame of
// the walk is always taken. A frame that the slot passed over all the same is remembered on this
// thread, so that the last frame shown still reaches the screen when the walk has ended.
#pragma once

#include <atomic>

#include "run/progress_handoff.h"
#include "walk/frame_walk.h"

class QObject;

class HandoffDisplay final : public WalkDisplay {
public:
    // `position`: the walk's position, handed over at every repaint. `shownSize`: the size the
    // view draws the movie's frames at (none: their own).
    HandoffDisplay(ProgressHandoff& handoff, QObject* receiver, const std::atomic<int>& position,
                   cv::Size shownSize = {})
        : m_handoff(handoff), m_receiver(receiver), m_position(position), m_shownSize(shownSize) {}

    bool WantsFrame(bool last) override;
    cv::Size ShownSize() const override { return m_shownSize; }
    void ShowFrame(cv::Mat&& frame) override;
    void ShowProgress(const WalkProgress& progress) override;
    void RepaintBar() override;
    // After the walk: shows its last frame if the slot passed it over.
    void Finish();

private:
    void Post(bool needed);

    ProgressHandoff& m_handoff;
    QObject* m_receiver;
    const std::atomic<int>& m_position;
    cv::Size m_shownSize;
    bool m_lastOfWalk = false;
    cv::Mat m_passedOver;  // this thread's own reference, never handed to the other
};
