// Placing packets in presentation order as they come in decode order.
#include "source/frame_table.h"

#include <algorithm>

void FrameTable::AddPacket(int64_t pts, int64_t dts, bool keyframe, Picture picture,
                           int64_t position, int64_t containerTimestamp) {
    if (m_finished) {
        return;
    }
    ++m_packets;
    if (!m_usable) {
        return;
    }
    if (m_orderedByStream) {
        if (pts == kNoTimestamp || (containerTimestamp == kNoTimestamp && !m_clockByRate)) {
            m_usable = false;
            return;
        }
        if (!m_clockByRate) {
            m_containerTimestamps.emplace_back(pts, containerTimestamp);
        }
    }
    if (m_keepPacketPlaces && position >= 0 && pts != kNoTimestamp) {
        // Packets come in decode order, or where they wait for their place (see PacketOrder)
        // a little out of it.
        const auto at = std::lower_bound(m_packetTimestamps.begin(), m_packetTimestamps.end(),
                                         std::pair(position, INT64_MIN));
        if (at == m_packetTimestamps.end() || at->first != position) {
            m_packetTimestamps.emplace(at, position, pts);
        }
    }
    // A packet whose own start is not known starts after the last one that is.
    if (position >= 0 && position != m_lastPosition) {
        m_positionBefore = m_lastPosition;
        m_lastPosition = position;
    }
    position = m_lastPosition;
    const KeyframeSpot spot{position, m_referenceLeadIn};
    if (picture != Picture::Bidirectional) {
        // The first known position begins with the stream itself, no picture's tail.
        m_referenceLeadIn = m_positionBefore >= 0 ? m_positionBefore : m_lastPosition;
    }
    if (picture == Picture::Reference && m_pendingReference) {
        ResolvePendingReference(dts);
    }
    if (pts == kNoTimestamp) {
        if (dts == kNoTimestamp || picture == Picture::Unknown) {
            m_usable = false;
            return;
        }
        if (picture == Picture::Bidirectional) {
            Wait(dts, keyframe, true);
        } else {
            m_pendingReference.emplace(dts, keyframe);
            m_pendingReferencePosition = spot;
        }
    } else {
        Wait(pts, keyframe, false);
        if (keyframe && position >= 0) {
            m_keyframePositions[pts] = spot;
        }
    }
    if (dts == kNoTimestamp) {
        return;
    }
    // Every later packet is presented at dts or after it, and so is a reference picture still
    // waiting for its timestamp.
    PlaceBelow(m_pendingReference ? std::min(dts, m_pendingReference->first) : dts);
}

void FrameTable::Finish() {
    if (m_finished) {
        return;
    }
    if (m_usable && m_pendingReference) {
        // The last reference picture is shown after every other frame.
        ResolvePendingReference(std::max(m_largestTimestamp, m_pendingReference->first) + 1);
    }
    while (m_usable && !m_waiting.empty()) {
        Place(m_waiting.top().first, m_waiting.top().second);
        m_waiting.pop();
    }
    if (m_orderedByStream && !m_clockByRate) {
        std::sort(m_containerTimestamps.begin(), m_containerTimestamps.end());
        m_shownAt.reserve(m_containerTimestamps.size());
        for (const auto& [pts, container] : m_containerTimestamps) {
            m_shownAt.push_back(container);
        }
        std::sort(m_shownAt.begin(), m_shownAt.end());
        // Two frames shown at once: the container's timestamps cannot be the clock, nor find
        // a frame.
        if (std::adjacent_find(m_shownAt.begin(), m_shownAt.end()) != m_shownAt.end()) {
            m_clockByRate = true;
            m_shownAt.clear();
            m_containerTimestamps.clear();
        }
    }
    m_finished = true;
}

void FrameTable::OrderByStream() {
    m_orderedByStream = true;
    m_keepPacketPlaces = true;
}

void FrameTable::OrderByStreamAlone() {
    OrderByStream();
    m_clockByRate = true;
}

int64_t FrameTable::SeekTimestamp(int index) const {
    const int64_t pts = Timestamp(index);
    if (m_clockByRate) {
        return kNoTimestamp;
    }
    if (!m_orderedByStream) {
        return pts;
    }
    if (m_finished) {
        const auto found = std::lower_bound(m_containerTimestamps.begin(),
                                            m_containerTimestamps.end(), std::pair(pts, INT64_MIN));
        return found != m_containerTimestamps.end() && found->first == pts ? found->second
                                                                           : kNoTimestamp;
    }
    // Still in decode order while the scan goes on.
    for (const auto& [stamp, container] : m_containerTimestamps) {
        if (stamp == pts) {
            return container;
        }
    }
    return kNoTimestamp;
}

int64_t FrameTable::ShownAt(int index) const {
    if (m_clockByRate) {
        return kNoTimestamp;
    }
    if (!m_orderedByStream) {
        return Timestamp(index);
    }
    return static_cast<size_t>(index) < m_shownAt.size() ? m_shownAt[static_cast<size_t>(index)]
                                                         : kNoTimestamp;
}

void FrameTable::ResolvePendingReference(int64_t shownAt) {
    const Entry pending = *m_pendingReference;
    m_pendingReference.reset();
    if (shownAt == kNoTimestamp || shownAt < pending.first) {
        m_usable = false;  // no timestamp to give, or shown before it is decoded
        return;
    }
    Wait(shownAt, pending.second, true);
    if (pending.second && m_pendingReferencePosition.first >= 0) {
        m_keyframePositions[shownAt] = m_pendingReferencePosition;
    }
}

void FrameTable::Wait(int64_t pts, bool keyframe, bool inferred) {
    m_waiting.emplace(pts, keyframe);
    m_largestTimestamp = std::max(m_largestTimestamp, pts);
    if (inferred) {
        m_inferred.insert(std::upper_bound(m_inferred.begin(), m_inferred.end(), pts), pts);
    }
}

void FrameTable::PlaceBelow(int64_t limit) {
    while (m_usable && !m_waiting.empty() && m_waiting.top().first < limit) {
        Place(m_waiting.top().first, m_waiting.top().second);
        m_waiting.pop();
    }
}

void FrameTable::Place(int64_t timestamp, bool keyframe) {
    if (!m_timestamps.empty() && timestamp <= m_timestamps.back()) {
        m_startedAgain = m_timestamps.size() == 1 || timestamp <= m_timestamps.front();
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

bool FrameTable::Inferred(int index) const {
    return !m_inferred.empty() &&
           std::binary_search(m_inferred.begin(), m_inferred.end(), Timestamp(index));
}

int64_t FrameTable::KeyframePosition(int index) const {
    const auto found = m_keyframePositions.find(Timestamp(index));
    return found == m_keyframePositions.end() ? -1 : found->second.first;
}

int64_t FrameTable::KeyframeLeadIn(int index) const {
    const auto found = m_keyframePositions.find(Timestamp(index));
    return found == m_keyframePositions.end() ? -1 : found->second.second;
}

int FrameTable::IndexOf(int64_t timestamp) const {
    const auto found = std::lower_bound(m_timestamps.begin(), m_timestamps.end(), timestamp);
    if (found == m_timestamps.end() || *found != timestamp) {
        return -1;
    }
    return static_cast<int>(found - m_timestamps.begin());
}

int64_t FrameTable::TimestampAt(int64_t position) const {
    const auto found = std::lower_bound(m_packetTimestamps.begin(), m_packetTimestamps.end(),
                                        std::pair(position, INT64_MIN));
    return found != m_packetTimestamps.end() && found->first == position ? found->second
                                                                         : kNoTimestamp;
}
