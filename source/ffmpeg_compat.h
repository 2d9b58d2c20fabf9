// FFmpeg's fields and calls that FFmpeg 6.1 deprecates, each read here the one way this program
// needs it: built on FFmpeg 5.1 (Debian 12) as on 6.1 and later, without a deprecated use.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavcodec/version.h>
#include <libavformat/avformat.h>
#include <libavformat/version.h>
#include <libavutil/frame.h>
#include <libavutil/version.h>
}

// libavutil 58.7.100 tells a keyframe in AVFrame::flags (AV_FRAME_FLAG_KEY) and deprecates
// AVFrame::key_frame. (Each switch also asks for the macro it uses, where there is one.)
#if LIBAVUTIL_VERSION_INT >= AV_VERSION_INT(58, 7, 100) && defined(AV_FRAME_FLAG_KEY)
#define STILLPICK_FRAME_KEY_FLAG 1
#else
#define STILLPICK_FRAME_KEY_FLAG 0
#endif
// libavcodec 60 hands a packet's opaque value on to the frames decoded from it
// (AV_CODEC_FLAG_COPY_OPAQUE), the way FFmpeg 6.1 gives for AVFrame::pkt_pos, which it deprecates.
#if LIBAVCODEC_VERSION_MAJOR >= 60 && defined(AV_CODEC_FLAG_COPY_OPAQUE)
#define STILLPICK_PACKET_OPAQUE 1
#else
#define STILLPICK_PACKET_OPAQUE 0
#endif
// libavformat 60.15.100 puts a stream's side data into its codec parameters (coded_side_data,
// read with av_packet_side_data_get) and deprecates av_stream_get_side_data.
#if LIBAVFORMAT_VERSION_INT >= AV_VERSION_INT(60, 15, 100)
#define STILLPICK_CODED_SIDE_DATA 1
#else
#define STILLPICK_CODED_SIDE_DATA 0
#endif

namespace ffmpeg_compat {

// True when the decoder says that `frame` is a keyframe.
inline bool IsKeyframe(const AVFrame& frame) {
#if STILLPICK_FRAME_KEY_FLAG
    return (frame.flags & AV_FRAME_FLAG_KEY) != 0;
#else
    return frame.key_frame != 0;
#endif
}

// Makes the decoder hand each packet's position in the file on to its frames (see
// MarkPacketPosition); call before opening it.
inline void CarryPacketPositions([[maybe_unused]] AVCodecContext& codec) {
#if STILLPICK_PACKET_OPAQUE
    codec.flags |= AV_CODEC_FLAG_COPY_OPAQUE;
#endif
}

// Right before `packet` goes to the decoder: it carries its position to its frames. Where a
// pointer is narrower than the position (past 4 GiB on a 32-bit system) the frames' position is
// not known.
inline void MarkPacketPosition([[maybe_unused]] AVPacket& packet) {
#if STILLPICK_PACKET_OPAQUE
    // 0, a frame without a packet's value, stands for no position.
    const bool fits = packet.pos >= 0 && static_cast<uint64_t>(packet.pos) < UINTPTR_MAX;
    packet.opaque =
        fits ? reinterpret_cast<void*>(static_cast<uintptr_t>(packet.pos) + 1) : nullptr;
#endif
}

// Where the packet of `frame` starts in the file, or -1 when not known.
inline int64_t PacketPosition(const AVFrame& frame) {
#if STILLPICK_PACKET_OPAQUE
    return static_cast<int64_t>(reinterpret_cast<uintptr_t>(frame.opaque)) - 1;
#else
    return frame.pkt_pos;
#endif
}

// The side data of `type` that the container gives for the whole stream.
struct SideData {
    const uint8_t* data = nullptr;
    size_t size = 0;
};
inline SideData StreamSideData(const AVStream& stream, AVPacketSideDataType type) {
#if STILLPICK_CODED_SIDE_DATA
    const AVPacketSideData* found = av_packet_side_data_get(
        stream.codecpar->coded_side_data, stream.codecpar->nb_coded_side_data, type);
    return found != nullptr ? SideData{found->data, found->size} : SideData{};
#else
    size_t size = 0;
    const uint8_t* data = av_stream_get_side_data(&stream, type, &size);
    return data != nullptr ? SideData{data, size} : SideData{};
#endif
}

}  // namespace ffmpeg_compat
