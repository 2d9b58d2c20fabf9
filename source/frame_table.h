// The presentation order of a movie's frames, built from its packets' timestamps.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <queue>
#include <utility>
#include <vector>

// Frame i is the frame with the i-th smallest presentation timestamp. Packets arrive in decode
// order; since no packet is presented before it is decoded (pts >= dts) and decode timestamps
// never fall, every frame whose timestamp lies below the newest decode timestamp has its final
// place, so the table grows while a long movie is still being scanned.
//
// MPEG-1 and MPEG-2 program streams (DVDs, camcorders) carry a presentation timestamp on some
// pictures only. Their order is simple: a B-picture is shown as it is decoded, at its decode
// timestamp; a reference picture (I or P) is shown when the next one is decoded, at that one's
// decode timestamp. Where the scan can tell the picture kind, a missing timestamp is inferred
// by that rule, and the frame is marked as inferred.
class FrameTable {
public:
    static constexpr int64_t kNoTimestamp = INT64_MIN;

    enum class Picture {
        Unknown,
        Reference,      // shown when the next reference picture is decoded
        Bidirectional,  // shown as it is decoded
    };

    // One frame's packet; `dts` may be kNoTimestamp. A missing `pts` makes the table unusable
    // unless it can be inferred from the picture kind. `position`: where the packet starts in
    // the file, -1 when not known.
    void AddPacket(int64_t pts, int64_t dts, bool keyframe, Picture picture = Picture::Unknown,
                   int64_t position = -1, int64_t containerTimestamp = kNoTimestamp);
    // No more packets: every frame takes its place.
    void Finish();
    // The packets could not all be read: the table is not to be relied on.
    void MarkUnusable() { m_usable = false; }

    bool Finished() const { return m_finished; }
    // False once the timestamps contradict themselves (missing, repeated or out of order).
    bool Usable() const { return m_usable; }
    // Every packet added, whether or not its timestamps could be used: the frames of a raw
    // stream, which has none.
    int Packets() const { return m_packets; }
    // Frames whose index is known: 0 … Known() - 1.
    int Known() const { return static_cast<int>(m_timestamps.size()); }
    int64_t Timestamp(int index) const { return m_timestamps[static_cast<size_t>(index)]; }
    // The last keyframe at or before `index` among the known frames, or -1.
    int KeyframeAtOrBefore(int index) const;
    // The first keyframe after `index` among the known frames, or -1.
    int KeyframeAfter(int index) const;
    // A byte position in the file at or before the start of keyframe `index`'s packet, after every
    // packet before whose position is known; -1 when not known.
    int64_t KeyframePosition(int index) const;
    // A known position before KeyframePosition(index) from which reading gives the keyframe the
    // timestamps it has here: the one before the start of the reference picture (or, unknown
    // kinds, the packet) that comes before the keyframe; -1 when there is none.
    int64_t KeyframeLeadIn(int index) const;
    // The frame whose timestamp is `timestamp`, or -1.
    int IndexOf(int64_t timestamp) const;
    // From now on the table keeps each packet's timestamp by its place in the file, for
    // TimestampAt.
    void KeepPacketPlaces() { m_keepPacketPlaces = true; }
    // The presentation timestamp of the packet that starts at byte `position` of the file, or
    // kNoTimestamp: how a decoded frame whose packet is known by its place is told where the
    // packets carry no timestamps of their own (raw streams, see RawStreamOrder).
    int64_t TimestampAt(int64_t position) const;
    // Where the latest packet whose place is known starts, -1 before any.
    int64_t LastPacketPosition() const { return m_lastPosition; }
    // True when the frame's packet had no presentation timestamp and the table inferred it: a
    // decoder reports another timestamp for such a frame.
    bool Inferred(int index) const;
    // True when some frame's timestamp was inferred.
    bool HasInferred() const { return !m_inferred.empty(); }

    // From now on the packets' timestamps are the display order that their stream's own order
    // counts give (see RawStreamOrder), and the container's come beside them through
    // `containerTimestamp` of AddPacket: where the container's contradict the stream (B-frames
    // whose presentation timestamps are their decode timestamps), they still tell where to seek
    // and when each frame is shown. Keeps the packets' places (KeepPacketPlaces), by which the
    // decoded frames are told.
    void OrderByStream();
    bool OrderedByStream() const { return m_orderedByStream; }
    // The same for a movie whose container's timestamps cannot be relied on at all (see
    // PacketOrder): none come beside the stream's, and the frames follow at the movie's rate.
    void OrderByStreamAlone();
    // The container's timestamps are not the clock: its frames follow at the movie's rate, and no
    // timestamp of the container finds a frame (no SeekTimestamp, no ShownAt). So too for a movie
    // ordered by its stream whose container shows two frames at once (files joined end to end).
    bool ClockByRate() const { return m_clockByRate; }
    // Found unusable as the timestamps started again: one that would place a frame at or before
    // the first one (files joined end to end), or repeat the only one placed (timestamps all
    // alike). Not so where a frame merely goes back among the others, as damage makes it.
    bool StartedAgain() const { return m_startedAgain; }
    // The container's timestamp of frame `index`'s own packet, to seek by: Timestamp(index) unless
    // OrderedByStream; kNoTimestamp where ClockByRate.
    int64_t SeekTimestamp(int index) const;
    // When frame `index` is shown, in the container's ticks: the `index`-th smallest of the
    // container's timestamps when OrderedByStream (known once Finished), else Timestamp(index);
    // kNoTimestamp where ClockByRate.
    int64_t ShownAt(int index) const;

private:
    void Place(int64_t timestamp, bool keyframe);
    void Wait(int64_t pts, bool keyframe, bool inferred);
    void PlaceBelow(int64_t limit);
    // Gives the reference picture waiting for its timestamp the one it is shown at.
    void ResolvePendingReference(int64_t shownAt);

    using Entry = std::pair<int64_t, bool>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> m_waiting;
    std::vector<int64_t> m_timestamps;
    std::vector<int> m_keyframes;
    std::vector<int64_t> m_inferred;  // sorted
    // A reference picture without a timestamp, until the next reference picture is decoded:
    // (dts, keyframe).
    std::optional<Entry> m_pendingReference;
    // Where a keyframe's packet lies: (its position, the known position before it).
    using KeyframeSpot = std::pair<int64_t, int64_t>;
    KeyframeSpot m_pendingReferencePosition{-1, -1};
    int64_t m_lastPosition = -1;
    int64_t m_positionBefore = -1;
    // The lead-in of the last picture that is not a B-picture.
    int64_t m_referenceLeadIn = -1;
    // (position, presentation timestamp) of the packets that have both, by position.
    std::vector<std::pair<int64_t, int64_t>> m_packetTimestamps;
    bool m_keepPacketPlaces = false;
    bool m_orderedByStream = false;
    bool m_clockByRate = false;
    bool m_startedAgain = false;
    // (pts, the container's timestamp) of every packet while OrderedByStream, sorted by pts once
    // Finished; and the container's timestamps alone, sorted.
    std::vector<std::pair<int64_t, int64_t>> m_containerTimestamps;
    std::vector<int64_t> m_shownAt;
    // Keyframes' packet positions in the file, by presentation timestamp.
    std::map<int64_t, KeyframeSpot> m_keyframePositions;
    int64_t m_largestTimestamp = kNoTimestamp;
    int m_packets = 0;
    bool m_finished = false;
    bool m_usable = true;
};
