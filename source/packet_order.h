// The display order of a movie's packets told by its stream alone, for a movie whose container's
// timestamps cannot place its frames (timestamps that repeat, go back or are missing).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "source/frame_table.h"
#include "source/raw_stream_order.h"

struct AVCodecParameters;

// Packets come in decode order, each with a number that rises by one; each is given a stamp whose
// presentation timestamps rise with the order the decoder shows the frames in: by the pictures'
// order counts (H.264, HEVC, see RawStreamOrder), by the picture kinds (MPEG-1, MPEG-2 and
// MPEG-4 Part 2: a B-picture is shown as it is decoded, a reference picture when the next one is
// decoded), or by the decode order itself (codecs that show every frame as it is decoded). A
// packet whose place the stream does not tell gets no stamp, which leaves the frame table unusable.
class PacketOrder {
public:
    using Stamp = RawStreamOrder::Stamp;
    // A packet's number and its stamp, none where the stream does not tell.
    using Placed = std::pair<size_t, std::optional<Stamp>>;

    // None for a codec whose order its stream does not tell in any of these ways.
    static std::unique_ptr<PacketOrder> For(const AVCodecParameters* codec);
    PacketOrder(const PacketOrder&) = delete;
    PacketOrder& operator=(const PacketOrder&) = delete;

    // Takes packet `number` of kind `picture` (MpegPictureKind, Mpeg4PictureKind; Unknown for
    // other codecs) and gives the packets whose place is now known, in the order they are shown:
    // a reference picture of an MPEG stream waits for the next one.
    std::vector<Placed> Next(size_t number, const AVPacket* packet, FrameTable::Picture picture);
    // No more packets: the one still waiting, if any.
    std::vector<Placed> Finish();

private:
    enum class Way { OrderCounts, PictureKinds, DecodeOrder };
    explicit PacketOrder(Way way) : m_way(way) {}
    Stamp Shown() {
        const int64_t shown = m_shown++;
        return Stamp{.pts = shown, .dts = shown};
    }

    const Way m_way;
    std::unique_ptr<RawStreamOrder> m_counts;  // for OrderCounts
    std::optional<size_t> m_waitingReference;  // for PictureKinds
    int64_t m_shown = 0;
};
