// Reading the pictures' order counts of a raw stream with FFmpeg's parser.
#include "source/raw_stream_order.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "source/dropped_units.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace {

// Order counts are 32-bit and may be negative (pictures shown before the refresh that starts
// their period): a period's counts lie within this much of its base.
constexpr int64_t kCountSpan = int64_t{1} << 32;

}  // namespace

std::unique_ptr<RawStreamOrder> RawStreamOrder::For(const AVCodecParameters* codec) {
    if (codec->codec_id != AV_CODEC_ID_H264 && codec->codec_id != AV_CODEC_ID_HEVC) {
        return nullptr;
    }
    std::unique_ptr<RawStreamOrder> order(new RawStreamOrder);
    order->m_codec.reset(avcodec_alloc_context3(nullptr));
    order->m_parser.reset(av_parser_init(codec->codec_id));
    if (order->m_codec == nullptr || order->m_parser == nullptr ||
        avcodec_parameters_to_context(order->m_codec.get(), codec) < 0) {
        return nullptr;
    }
    // Each packet the demuxer gives is one picture already.
    order->m_parser->flags |= PARSER_FLAG_COMPLETE_FRAMES;
    order->m_framing = UnitFraming(codec);
    return order;
}

std::optional<RawStreamOrder::Stamp> RawStreamOrder::Next(const AVPacket* packet) {
    // The parser leaves the count as it was where it cannot read the picture's header.
    m_parser->output_picture_number = INT_MIN;
    uint8_t* picture = nullptr;
    int pictureSize = 0;
    const uint8_t* data = packet->data;
    int size = packet->size;
    std::vector<uint8_t> kept;
    if (HasDroppedUnit(data, static_cast<size_t>(size), m_framing)) {
        kept.assign(data, data + size);
        kept.resize(RemoveDroppedUnits(kept.data(), kept.size(), m_framing));
        size = static_cast<int>(kept.size());
        kept.resize(kept.size() + AV_INPUT_BUFFER_PADDING_SIZE, 0);
        data = kept.data();
    }
    av_parser_parse2(m_parser.get(), m_codec.get(), &picture, &pictureSize, data, size,
                     AV_NOPTS_VALUE, AV_NOPTS_VALUE, packet->pos);
    const int count = m_parser->output_picture_number;
    if (count == INT_MIN) {
        return std::nullopt;
    }
    const bool keyframe = (packet->flags & AV_PKT_FLAG_KEY) != 0;
    if (!m_largestCount) {
        m_base = kCountSpan / 2;
    } else if (keyframe && count <= *m_largestCount) {
        // A refresh: the counts start again, shown after everything before.
        m_base = m_largestTimestamp + 1 + kCountSpan / 2;
        m_largestCount.reset();
    }
    if (keyframe) {
        m_bound = m_largestTimestamp + 1;
    }
    const int64_t timestamp = m_base + count;
    m_largestCount = std::max(m_largestCount.value_or(count), count);
    m_largestTimestamp = std::max(m_largestTimestamp, timestamp);
    return Stamp{.pts = timestamp, .dts = m_bound};
}
