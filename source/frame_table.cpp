// Placing packets in presentation order as they come in decode order.
#include "source/frame_table.h"

#include <algorithm>

void FrameTable::AddPacket(int64_t pts, int64_t dts, bool keyframe) {
    if (m_finished || !m_usable) {
        return;
    }
    if (pts == kNoTimestamp) {
        m_usable = false;
        return;
    }
    m_waiting.emplace(pts, keyframe);
    if (dts == kNoTimestamp) {
        return;
    }
    // Every later packet is presented at dts or after it.
    while (m_usable && !m_waiting.empty() && m_waiting.top().first < dts) {
        Place(m_waiting.top().first, m_waiting.top().second);
        m_waiting.pop();
    }
}

void FrameTable::Finish() {
    while (m_usable && !m_waiting.empty()) {
        Place(m_waiting.top().first, m_waiting.top().second);
        m_waiting.pop();
    }
    m_finished = true;
}

void FrameTable::Place(int64_t timestamp, bool keyframe) {
    if (!m_timestamps.empty() && timestamp <= m_timestamps.back()) {
        m_usable = false;
        return;
    }
    if (keyframe) {
        m_keyframes.push_back(Known());
    }
    m_timestamps.push_back(timestamp);
}

int FrameTable::KeyframeAtOrBefore(int index) const {
    const auto after = std::upper_bound(m_keyframes.begin(), m_keyframes.end(), index);
    return after == m_keyframes.begin() ? -1 : *(after - 1);
}

int FrameTable::KeyframeAfter(int index) const {
    const auto after = std::upper_bound(m_keyframes.begin(), m_keyframes.end(), index);
    return after == m_keyframes.end() ? -1 : *after;
}

int FrameTable::IndexOf(int64_t timestamp) const {
    const auto found = std::lower_bound(m_timestamps.begin(), m_timestamps.end(), timestamp);
    if (found == m_timestamps.end() || *found != timestamp) {
        return -1;
    }
    return static_cast<int>(found - m_timestamps.begin());
}
