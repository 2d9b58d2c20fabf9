// The presentation order of a movie's frames, built from its packets' timestamps.
#pragma once

#include <cstddef>
#include <cstdint>
#include <queue>
#include <utility>
#include <vector>

// Frame i is the frame with the i-th smallest presentation timestamp. Packets arrive in decode
// order; since no packet is presented before it is decoded (pts >= dts) and decode timestamps
// never fall, every frame whose timestamp lies below the newest decode timestamp has its final
// place, so the table grows while a long movie is still being scanned.
class FrameTable {
public:
    static constexpr int64_t kNoTimestamp = INT64_MIN;

    // One frame's packet; `dts` may be kNoTimestamp, a missing `pts` makes the table unusable.
    void AddPacket(int64_t pts, int64_t dts, bool keyframe);
    // No more packets: every frame takes its place.
    void Finish();
    // The packets could not all be read: the table is not to be relied on.
    void MarkUnusable() { m_usable = false; }

    bool Finished() const { return m_finished; }
    // False once the timestamps contradict themselves (missing, repeated or out of order).
    bool Usable() const { return m_usable; }
    // Frames whose index is known: 0 … Known() - 1.
    int Known() const { return static_cast<int>(m_timestamps.size()); }
    int64_t Timestamp(int index) const { return m_timestamps[static_cast<size_t>(index)]; }
    // The last keyframe at or before `index` among the known frames, or -1.
    int KeyframeAtOrBefore(int index) const;
    // The first keyframe after `index` among the known frames, or -1.
    int KeyframeAfter(int index) const;
    // The frame whose timestamp is `timestamp`, or -1.
    int IndexOf(int64_t timestamp) const;

private:
    void Place(int64_t timestamp, bool keyframe);

    using Entry = std::pair<int64_t, bool>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> m_waiting;
    std::vector<int64_t> m_timestamps;
    std::vector<int> m_keyframes;
    bool m_finished = false;
    bool m_usable = true;
};
