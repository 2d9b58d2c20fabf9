// Pairing the fields of H.264 field pictures by the picture structure FFmpeg's parser reads.
#include "source/field_pairs.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

std::unique_ptr<FieldPairs> FieldPairs::For(const AVCodecParameters* codec) {
    if (codec->codec_id != AV_CODEC_ID_H264) {
        return nullptr;
    }
    std::unique_ptr<FieldPairs> pairs(new FieldPairs);
    pairs->m_codec.reset(avcodec_alloc_context3(nullptr));
    pairs->m_parser.reset(av_parser_init(codec->codec_id));
    if (pairs->m_codec == nullptr || pairs->m_parser == nullptr ||
        avcodec_parameters_to_context(pairs->m_codec.get(), codec) < 0) {
        return nullptr;
    }
    // Each packet the demuxer gives is one picture already.
    pairs->m_parser->flags |= PARSER_FLAG_COMPLETE_FRAMES;
    return pairs;
}

bool FieldPairs::SecondField(const AVPacket* packet) {
    uint8_t* picture = nullptr;
    int pictureSize = 0;
    m_parser->picture_structure = AV_PICTURE_STRUCTURE_UNKNOWN;
    av_parser_parse2(m_parser.get(), m_codec.get(), &picture, &pictureSize, packet->data,
                     packet->size, AV_NOPTS_VALUE, AV_NOPTS_VALUE, packet->pos);
    const int structure = m_parser->picture_structure;
    if (structure != AV_PICTURE_STRUCTURE_TOP_FIELD &&
        structure != AV_PICTURE_STRUCTURE_BOTTOM_FIELD) {
        m_waitingField = 0;
        return false;
    }
    if (m_waitingField != 0 && m_waitingField != structure) {
        m_waitingField = 0;
        return true;
    }
    m_waitingField = structure;
    return false;
}
