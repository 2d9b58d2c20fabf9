// Ordering a stream's packets by their order counts, their picture kinds or as they are decoded.
#include "source/packet_order.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavcodec/codec_desc.h>
}

std::unique_ptr<PacketOrder> PacketOrder::For(const AVCodecParameters* codec) {
    // Order counts are tried first, so a codec that RawStreamOrder takes never reaches the broader
    // tests below.
    if (std::unique_ptr<RawStreamOrder> counts = RawStreamOrder::For(codec)) {
        std::unique_ptr<PacketOrder> order(new PacketOrder(Way::OrderCounts));
        order->m_counts = std::move(counts);
        return order;
    }
    const AVCodecID id = codec->codec_id;
    if (id == AV_CODEC_ID_MPEG1VIDEO || id == AV_CODEC_ID_MPEG2VIDEO || id == AV_CODEC_ID_MPEG4) {
        return std::unique_ptr<PacketOrder>(new PacketOrder(Way::PictureKinds));
    }
    // A codec that may reorder its frames and is not intra-only falls through to null, as does an
    // id without a descriptor.
    const AVCodecDescriptor* descriptor = avcodec_descriptor_get(id);
    if (descriptor != nullptr && ((descriptor->props & AV_CODEC_PROP_INTRA_ONLY) ||
                                  !(descriptor->props & AV_CODEC_PROP_REORDER))) {
        return std::unique_ptr<PacketOrder>(new PacketOrder(Way::DecodeOrder));
    }
    return nullptr;
}

// With picture kinds, packets I0 P1 B2 B3 P4 give nothing, then 0, 2, 3 and 1 with stamps 0 to 3;
// Finish gives 4 stamp 4.
std::vector<PacketOrder::Placed> PacketOrder::Next(size_t number, const AVPacket* packet,
                                                   FrameTable::Picture picture) {
    switch (m_way) {
        case Way::OrderCounts:
            return {{number, m_counts->Next(packet)}};
        case Way::DecodeOrder:
            return {{number, Shown()}};
        case Way::PictureKinds:
            break;
    }
    std::vector<Placed> placed;
    // An unknown picture takes no stamp and leaves the count and the waiting reference as they
    // were.
    if (picture == FrameTable::Picture::Unknown) {
        placed.emplace_back(number, std::nullopt);
    } else if (picture == FrameTable::Picture::Bidirectional) {
        placed.emplace_back(number, Shown());
    } else {
        // The earlier reference must take its stamp before its number is overwritten below.
        if (m_waitingReference) {
            placed.emplace_back(*m_waitingReference, Shown());
        }
        m_waitingReference = number;
    }
    return placed;
}

std::vector<PacketOrder::Placed> PacketOrder::Finish() {
    std::vector<Placed> placed;
    // The other ways hold nothing back, so only a waiting reference can remain; clearing it makes
    // a second call return nothing.
    if (m_way == Way::PictureKinds && m_waitingReference) {
        placed.emplace_back(*m_waitingReference, Shown());
        m_waitingReference.reset();
    }
    return placed;
}
