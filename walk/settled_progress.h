// The progress of a walk's kept frames, each shown once the target says its frame has settled.
#pragma once

#include <algorithm>
#include <deque>

#include "walk/frame_walk.h"

// Shows the progress of kept frames only once their frames have settled, so that no progress
// counts a frame that may yet fail.
class SettledProgress {
public:
    void Add(WalkProgress progress) {
        m_waiting.push_back(progress);
        ++m_handedOver;
    }
    int HandedOver() const { return m_handedOver; }
    // Shows the progress of the frames settled by now, and says how the target stands.
    WalkTarget::Settlement ShowSettled(const WalkTarget& target, WalkDisplay& display) {
        WalkTarget::Settlement settlement = target.Settled(m_handedOver);
        settlement.settled = std::min(settlement.settled, m_handedOver);
        while (m_shown < settlement.settled) {
            display.ShowProgress(m_waiting.front());
            m_waiting.pop_front();
            ++m_shown;
        }
        return settlement;
    }

private:
    std::deque<WalkProgress> m_waiting;
    int m_handedOver = 0;
    int m_shown = 0;
};
