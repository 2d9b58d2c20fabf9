// The display order of an H.264 or HEVC stream's packets, from the pictures' order counts as
// FFmpeg's parser reads them: a raw stream has no timestamps, and some containers' timestamps are
// only the decode order; the packets come in decode order.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "source/ffmpeg_objects.h"

struct AVCodecParameters;

// Each packet is given a presentation timestamp that rises with the display order: pictures are
// shown by their order count, which starts again at an instantaneous refresh (a keyframe whose
// count is not above the counts before it). Every picture decoded before a keyframe is shown
// before every picture decoded from the keyframe on (as in the streams that encoders write), so
// the keyframe's decode timestamp lies above all of them; a stream that breaks this leaves a frame
// table whose order contradicts itself, which is then not used.
class RawStreamOrder {
public:
    struct Stamp {
        int64_t pts = 0;
        int64_t dts = 0;  // no packet from here on is shown before it
    };

    // None for a codec whose order counts are not read (only H.264 and HEVC are).
    static std::unique_ptr<RawStreamOrder> For(const AVCodecParameters* codec);
    RawStreamOrder(const RawStreamOrder&) = delete;
    RawStreamOrder& operator=(const RawStreamOrder&) = delete;

    // The stamp of the stream's next packet, in decode order; none when its order count cannot
    // be read (a damaged header).
    std::optional<Stamp> Next(const AVPacket* packet);

private:
    RawStreamOrder() = default;

    FfmpegPtr<AVCodecContext> m_codec;
    // See UnitFraming: the parser reads a picture's order count from its first slice, which must
    // not be one that the decoder drops.
    int m_framing = -1;
    FfmpegPtr<AVCodecParserContext> m_parser;
    // Added to the order counts of the current refresh period: keeps every timestamp above those
    // of the periods before.
    int64_t m_base = 0;
    std::optional<int> m_largestCount;  // in the current period
    int64_t m_largestTimestamp = -1;
    int64_t m_bound = 0;
};
