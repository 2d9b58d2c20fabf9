// The index of an AVI file's picture packets: frame i is the i-th packet it lists, whatever
// damage does to the packets between, and each packet read is recognised by its place and size.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct AVFormatContext;
struct AVStream;

class PacketIndex {
public:
    struct Entry {
        int64_t position = 0;  // where the packet's chunk starts in the file
        int size = 0;
        int64_t timestamp = 0;  // the frame's, in the stream's ticks
        bool keyframe = false;
    };

    // The index of `stream` where frames follow from it: an AVI file that indexes its packets,
    // of a codec that shows its frames in the order they are stored (no B-frames). None
    // otherwise; frames are then known by their timestamps.
    // `path` names the file, whose chunk headers show where the listed packets really start.
    static std::optional<PacketIndex> Of(const std::string& path, const AVFormatContext* format,
                                         const AVStream* stream);

    const std::vector<Entry>& Entries() const { return m_entries; }

    // The timestamp of the listed packet whose data starts at byte `position` of the file with
    // `size` bytes, or none: a packet the index does not list (damage the demuxer resynchronised
    // on).
    std::optional<int64_t> Identify(int64_t position, int size) const;
    // Where the places were off, gives the demuxer's index of `stream` the right ones, so that
    // its reads and seeks land on the packets listed.
    void CorrectDemuxer(AVStream* stream) const;

private:
    // The demuxer takes the index's offsets from the place of the first packet it finds; where
    // damage has hidden the first packets, every place is off by the same amount. Finds that
    // amount from the chunk headers in the file.
    void FindShift(const std::string& path);

    std::vector<Entry> m_entries;  // by position, as the frames follow
    // The places differ from the demuxer's.
    bool m_moved = false;
};
