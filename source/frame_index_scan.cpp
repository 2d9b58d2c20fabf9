// The packet scan: demuxing only, nothing is decoded.
#include "source/frame_index_scan.h"

#include "source/mpeg_picture.h"

extern "C" {
#include <libavformat/avformat.h>
}

namespace {

// Waiters are woken after this many packets, and at the end.
constexpr int kPacketsPerWake = 256;

int64_t OrNone(int64_t timestamp) {
    return timestamp == AV_NOPTS_VALUE ? FrameTable::kNoTimestamp : timestamp;
}

}  // namespace

FrameIndexScan::~FrameIndexScan() {
    Stop();
}

void FrameIndexScan::Start(const std::string& path, int stream, std::function<void()> onFinished) {
    Stop();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_table = FrameTable();
    }
    m_stop = false;
    m_thread = std::thread(&FrameIndexScan::Run, this, path, stream, std::move(onFinished));
}

void FrameIndexScan::Stop() {
    m_stop = true;
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

void FrameIndexScan::WaitUntilKnown(int index, std::chrono::milliseconds limit) {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait_for(lock, limit, [&] {
        return m_table.Finished() || !m_table.Usable() || m_table.Known() > index;
    });
}

int FrameIndexScan::Interrupt(void* scan) {
    return static_cast<FrameIndexScan*>(scan)->m_stop ? 1 : 0;
}

void FrameIndexScan::Run(std::string path, int stream, std::function<void()> onFinished) {
    AVFormatContext* format = avformat_alloc_context();
    bool complete = false;
    if (format != nullptr) {
        format->interrupt_callback.callback = &FrameIndexScan::Interrupt;
        format->interrupt_callback.opaque = this;
    }
    // The same demuxer set-up as the decoder's, so that both see the same packets.
    if (format != nullptr && avformat_open_input(&format, path.c_str(), nullptr, nullptr) >= 0 &&
        avformat_find_stream_info(format, nullptr) >= 0 && stream >= 0 &&
        stream < static_cast<int>(format->nb_streams)) {
        for (unsigned i = 0; i < format->nb_streams; ++i) {
            if (static_cast<int>(i) != stream) {
                format->streams[i]->discard = AVDISCARD_ALL;
            }
        }
        // Program streams of these leave timestamps out; the picture kinds let the table infer
        // them.
        const AVCodecID codec = format->streams[stream]->codecpar->codec_id;
        const bool mpegVideo = codec == AV_CODEC_ID_MPEG1VIDEO || codec == AV_CODEC_ID_MPEG2VIDEO;
        AVPacket* packet = av_packet_alloc();
        int sinceWake = 0;
        while (packet != nullptr && !m_stop) {
            const int result = av_read_frame(format, packet);
            if (result == AVERROR(EAGAIN)) {
                continue;
            }
            if (result < 0) {
                complete =
                    result == AVERROR_EOF || (format->pb != nullptr && avio_feof(format->pb));
                break;
            }
            // Packets the decoder drops (cut by an edit list) are no frames of the movie.
            if (packet->stream_index == stream && !(packet->flags & AV_PKT_FLAG_DISCARD)) {
                const FrameTable::Picture picture =
                    mpegVideo ? MpegPictureKind(packet->data, static_cast<size_t>(packet->size))
                              : FrameTable::Picture::Unknown;
                std::lock_guard<std::mutex> lock(m_mutex);
                m_table.AddPacket(OrNone(packet->pts), OrNone(packet->dts),
                                  (packet->flags & AV_PKT_FLAG_KEY) != 0, picture);
                if (++sinceWake == kPacketsPerWake) {
                    sinceWake = 0;
                    m_changed.notify_all();
                }
            }
            av_packet_unref(packet);
        }
        av_packet_free(&packet);
    }
    avformat_close_input(&format);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (complete) {
            m_table.Finish();
        } else if (!m_table.Finished()) {
            // A scan that could not read the whole movie leaves no table to trust.
            m_table.MarkUnusable();
        }
    }
    m_changed.notify_all();
    if (complete && onFinished) {
        onFinished();
    }
}
