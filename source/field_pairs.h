// The second fields of H.264 field pictures: a frame coded as two fields comes in two packets,
// and the decoder makes one frame of them.
#pragma once

#include <memory>

#include "source/ffmpeg_objects.h"

struct AVCodecParameters;

class FieldPairs {
public:
    // None for a codec other than H.264.
    static std::unique_ptr<FieldPairs> For(const AVCodecParameters* codec);
    FieldPairs(const FieldPairs&) = delete;
    FieldPairs& operator=(const FieldPairs&) = delete;

    // True when the stream's next packet, in decode order, holds the second field of a frame
    // whose first field came in the packet before: it is no frame of its own.
    bool SecondField(const AVPacket* packet);

private:
    FieldPairs() = default;

    FfmpegPtr<AVCodecContext> m_codec;
    FfmpegPtr<AVCodecParserContext> m_parser;
    // The parity of a first field still waiting for its second (0: none).
    int m_waitingField = 0;
};
