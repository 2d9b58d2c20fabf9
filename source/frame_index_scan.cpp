// The packet scan: demuxing only, nothing is decoded.
#include "source/frame_index_scan.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "source/demuxer.h"
#include "source/ffmpeg_objects.h"
#include "source/mpeg_picture.h"
#include "source/packet_index.h"
#include "source/raw_stream_order.h"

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

std::shared_ptr<FrameIndexScan> FrameIndexScan::Start(const std::string& path, int stream,
                                                      std::chrono::microseconds pace) {
    std::shared_ptr<FrameIndexScan> scan(new FrameIndexScan(path, stream, pace));
    scan->m_thread = std::thread(&FrameIndexScan::Run, scan.get());
    return scan;
}

FrameIndexScan::FrameIndexScan(std::string path, int stream, std::chrono::microseconds pace)
    : m_path(std::move(path)), m_stream(stream), m_pace(pace) {}

FrameIndexScan::~FrameIndexScan() {
    m_stop = true;
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

int FrameIndexScan::Listen(std::function<void()> complete) {
    std::lock_guard<std::mutex> lock(m_listenMutex);
    if (m_complete) {
        if (complete) {
            complete();
        }
        return 0;
    }
    m_listeners.emplace(++m_lastListener, std::move(complete));
    return m_lastListener;
}

void FrameIndexScan::Unlisten(int listener) {
    std::lock_guard<std::mutex> lock(m_listenMutex);
    m_listeners.erase(listener);
}

int FrameIndexScan::Interrupt(void* scan) {
    return static_cast<FrameIndexScan*>(scan)->m_stop ? 1 : 0;
}

void FrameIndexScan::Run() {
    const int stream = m_stream;
    Demuxer demuxer;
    bool complete = false;
    if (demuxer.Open(m_path, &FrameIndexScan::Interrupt, this, stream) == Demuxer::Result::Opened) {
        AVFormatContext* format = demuxer.Format();
        // Where the container's index names the frames, the table is the index.
        if (const std::optional<PacketIndex> index =
                PacketIndex::Of(m_path, format, demuxer.Stream())) {
            std::lock_guard<std::mutex> lock(m_mutex);
            for (const PacketIndex::Entry& entry : index->Entries()) {
                m_table.AddPacket(entry.timestamp, entry.timestamp, entry.keyframe,
                                  FrameTable::Picture::Unknown, entry.position);
            }
            complete = true;
        }
        // Program streams of these leave timestamps out; the picture kinds let the table infer
        // them.
        const AVCodecID codec = demuxer.Stream()->codecpar->codec_id;
        const bool mpegVideo = codec == AV_CODEC_ID_MPEG1VIDEO || codec == AV_CODEC_ID_MPEG2VIDEO;
        // A raw stream's packets carry no timestamps: their display order gives them some.
        const std::unique_ptr<RawStreamOrder> rawOrder =
            demuxer.IsRawStream() ? RawStreamOrder::For(demuxer.Stream()->codecpar) : nullptr;
        if (rawOrder) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_table.KeepPacketPlaces();
        }
        const FfmpegPtr<AVPacket> owned(av_packet_alloc());
        AVPacket* packet = owned.get();
        int sinceWake = 0;
        while (packet != nullptr && !m_stop && !complete) {
            if (m_pace.count() > 0) {
                std::this_thread::sleep_for(m_pace);
            }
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
                if (rawOrder) {
                    const std::optional<RawStreamOrder::Stamp> stamp = rawOrder->Next(packet);
                    packet->pts = stamp ? stamp->pts : AV_NOPTS_VALUE;
                    packet->dts = stamp ? stamp->dts : AV_NOPTS_VALUE;
                }
                std::lock_guard<std::mutex> lock(m_mutex);
                m_table.AddPacket(OrNone(packet->pts), OrNone(packet->dts),
                                  (packet->flags & AV_PKT_FLAG_KEY) != 0, picture, packet->pos);
                if (++sinceWake == kPacketsPerWake) {
                    sinceWake = 0;
                    m_changed.notify_all();
                }
            }
            av_packet_unref(packet);
        }
    }
    demuxer.Close();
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
    if (complete) {
        std::lock_guard<std::mutex> lock(m_listenMutex);
        m_complete = true;
        for (const auto& [number, listener] : m_listeners) {
            if (listener) {
                listener();
            }
        }
        m_listeners.clear();
    }
}
