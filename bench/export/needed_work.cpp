// Decoding only the frames that the kept frames need, on one thread, timed.
#include "bench/export/needed_work.h"

#include <algorithm>
#include <cstdint>
#include <ctime>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace bench {
namespace {

struct Packet {
    AVPacket* packet = nullptr;
    int64_t pts = 0;
    bool keyframe = false;
    bool referenced = true;
};

// Whether a packet of H.264 in lengths-before-units form holds a picture that others refer to:
// its first slice's nal_ref_idc. Other streams are taken as referred to.
bool Referenced(const AVPacket& packet, AVCodecID codec) {
    if (codec != AV_CODEC_ID_H264) {
        return true;
    }
    for (int at = 0; at + 5 <= packet.size;) {
        const uint32_t length = (uint32_t{packet.data[at]} << 24) |
                                (uint32_t{packet.data[at + 1]} << 16) |
                                (uint32_t{packet.data[at + 2]} << 8) | packet.data[at + 3];
        const uint8_t header = packet.data[at + 4];
        const int type = header & 0x1f;
        if (type == 1 || type == 5) {
            return (header & 0x60) != 0;
        }
        at += 4 + static_cast<int>(length);
    }
    return true;
}

double ThreadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

}  // namespace

NeededWork DecodeNeededFrames(const std::filesystem::path& movie, const std::vector<int>& kept) {
    NeededWork work;
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, movie.c_str(), nullptr, nullptr) < 0) {
        return work;
    }
    const AVCodec* decoder = nullptr;
    const int stream = avformat_find_stream_info(format, nullptr) >= 0
                           ? av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0)
                           : -1;
    std::vector<Packet> packets;  // in the order they are decoded
    if (stream >= 0) {
        const AVCodecID codec = format->streams[stream]->codecpar->codec_id;
        for (AVPacket* packet = av_packet_alloc();
             packet != nullptr && av_read_frame(format, packet) >= 0; packet = av_packet_alloc()) {
            if (packet->stream_index != stream || packet->pts == AV_NOPTS_VALUE) {
                av_packet_free(&packet);
                continue;
            }
            packets.push_back({packet, packet->pts, (packet->flags & AV_PKT_FLAG_KEY) != 0,
                               Referenced(*packet, codec)});
        }
    }
    // The packet of each frame in the order shown.
    std::vector<std::size_t> shown(packets.size());
    for (std::size_t i = 0; i < shown.size(); ++i) {
        shown[i] = i;
    }
    std::sort(shown.begin(), shown.end(),
              [&](std::size_t a, std::size_t b) { return packets[a].pts < packets[b].pts; });
    std::vector<bool> needed(packets.size(), false);
    for (const int index : kept) {
        if (index < 0 || static_cast<std::size_t>(index) >= shown.size()) {
            continue;
        }
        // The keyframe shown last at or before the frame, and from its packet on.
        int keyframeShown = index;
        while (keyframeShown > 0 &&
               !packets[shown[static_cast<std::size_t>(keyframeShown)]].keyframe) {
            --keyframeShown;
        }
        const std::size_t target = shown[static_cast<std::size_t>(index)];
        for (std::size_t p = shown[static_cast<std::size_t>(keyframeShown)]; p <= target; ++p) {
            needed[p] = needed[p] || packets[p].referenced || p == target;
        }
    }
    AVCodecContext* codec = decoder != nullptr ? avcodec_alloc_context3(decoder) : nullptr;
    AVFrame* frame = av_frame_alloc();
    if (codec != nullptr &&
        avcodec_parameters_to_context(codec, format->streams[stream]->codecpar) >= 0) {
        codec->thread_count = 1;
        if (avcodec_open2(codec, decoder, nullptr) >= 0) {
            const double start = ThreadCpuSeconds();
            const auto receive = [&] {
                while (avcodec_receive_frame(codec, frame) == 0) {
                }
            };
            bool previous = false;
            for (std::size_t p = 0; p < packets.size(); ++p) {
                if (!needed[p]) {
                    previous = false;
                    continue;
                }
                // A gap before a keyframe: the frames held come out first.
                if (!previous && packets[p].keyframe && p > 0) {
                    avcodec_send_packet(codec, nullptr);
                    receive();
                    avcodec_flush_buffers(codec);
                }
                avcodec_send_packet(codec, packets[p].packet);
                receive();
                ++work.frames;
                previous = true;
            }
            avcodec_send_packet(codec, nullptr);
            receive();
            work.cpuSeconds = ThreadCpuSeconds() - start;
        }
    }
    av_frame_free(&frame);
    avcodec_free_context(&codec);
    for (Packet& packet : packets) {
        av_packet_free(&packet.packet);
    }
    avformat_close_input(&format);
    return work;
}

}  // namespace bench
