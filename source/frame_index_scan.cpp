// The packet scan: demuxing only, nothing is decoded.
#include "source/frame_index_scan.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "source/demuxer.h"
#include "source/ffmpeg_objects.h"
#include "source/field_pairs.h"
#include "source/mpeg_picture.h"
#include "source/packet_index.h"
#include "source/packet_order.h"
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

// Where the container's timestamps of an H.264 or HEVC stream are compared with the order its
// pictures' order counts give, before either is put in the table: this many packets, or up to
// this many keyframes, whichever comes first.
constexpr size_t kComparedPackets = 300;
constexpr int kComparedKeyframes = 3;

// One packet as the scan read it, the container's timestamps beside the stream's own.
struct ScannedPacket {
    int64_t pts = FrameTable::kNoTimestamp;
    int64_t dts = FrameTable::kNoTimestamp;
    bool keyframe = false;
    FrameTable::Picture picture = FrameTable::Picture::Unknown;
    int64_t position = -1;
    std::optional<RawStreamOrder::Stamp> stamp;
};

// True when the container's presentation timestamps contradict the display order that the
// stream's order counts give: shown in another order, the same twice, or missing. False as well
// when some order count could not be read, since the stream then does not tell.
bool ContainerContradictsStream(const std::vector<ScannedPacket>& packets) {
    std::vector<std::pair<int64_t, int64_t>> order;  // (stream's, container's)
    for (const ScannedPacket& packet : packets) {
        if (!packet.stamp) {
            return false;
        }
        order.emplace_back(packet.stamp->pts, packet.pts);
    }
    std::sort(order.begin(), order.end());
    for (size_t i = 0; i < order.size(); ++i) {
        if (order[i].second == FrameTable::kNoTimestamp ||
            (i > 0 && order[i].second <= order[i - 1].second)) {
            return true;
        }
    }
    return false;
}

// What the scan reads of a packet of a stream of `codec`, but for its stamp.
ScannedPacket Scanned(AVCodecID codec, const AVPacket* packet) {
    // Program streams of these leave timestamps out; the picture kinds let the table infer
    // them. And AVI files of MPEG-4 Part 2 with B-frames, whose reference pictures have none.
    const bool mpegVideo = codec == AV_CODEC_ID_MPEG1VIDEO || codec == AV_CODEC_ID_MPEG2VIDEO;
    const bool mpeg4Video = codec == AV_CODEC_ID_MPEG4;
    const auto size = static_cast<size_t>(packet->size);
    return ScannedPacket{
        .pts = OrNone(packet->pts),
        .dts = OrNone(packet->dts),
        .keyframe = (packet->flags & AV_PKT_FLAG_KEY) != 0,
        .picture = mpegVideo    ? MpegPictureKind(packet->data, size)
                   : mpeg4Video ? Mpeg4PictureKind(packet->data, size)
                                : FrameTable::Picture::Unknown,
        .position = packet->pos,
        .stamp = std::nullopt,
    };
}

// The timestamp the container gives a packet to seek to it by, and to show it at.
int64_t ContainerTimestamp(const ScannedPacket& packet) {
    return packet.pts != FrameTable::kNoTimestamp ? packet.pts : packet.dts;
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
    Demuxer demuxer;
    Outcome outcome = Outcome::Incomplete;
    if (demuxer.Open(m_path, &FrameIndexScan::Interrupt, this, m_stream) ==
        Demuxer::Result::Opened) {
        outcome = ReadPackets(demuxer);
    }
    demuxer.Close();
    if (outcome == Outcome::Contradicted) {
        // Read once more, every packet placed by its stream alone (see PacketOrder). The table
        // takes that order only where the stream tells it for every packet: otherwise it stays
        // as the timestamps left it, whose frames readers may have been told already.
        FrameTable ordered;
        ordered.OrderByStreamAlone();
        Demuxer again;
        outcome = again.Open(m_path, &FrameIndexScan::Interrupt, this, m_stream) ==
                          Demuxer::Result::Opened
                      ? ReadPacketsInStreamOrder(again, ordered)
                      : Outcome::Incomplete;
        again.Close();
        std::lock_guard<std::mutex> lock(m_mutex);
        if (outcome == Outcome::Complete) {
            if (ordered.Usable()) {
                m_table = std::move(ordered);
            } else {
                m_table.Finish();
            }
        }
        m_reordering = false;
    }
    const bool complete = outcome == Outcome::Complete;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // (A scan that read every packet has finished the table.) One that could not read the
        // whole movie leaves no table to trust.
        if (!complete && !m_table.Finished()) {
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

FrameIndexScan::Outcome FrameIndexScan::ReadPackets(Demuxer& demuxer) {
    const int stream = m_stream;
    AVFormatContext* format = demuxer.Format();
    // Where the container's index names the frames, the table is the index.
    if (const std::optional<PacketIndex> index =
            PacketIndex::Of(m_path, format, demuxer.Stream())) {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const PacketIndex::Entry& entry : index->Entries()) {
            m_table.AddPacket(entry.timestamp, entry.timestamp, entry.keyframe,
                              FrameTable::Picture::Unknown, entry.position);
        }
        m_table.Finish();
        return Outcome::Complete;
    }
    const AVCodecParameters* codec = demuxer.Stream()->codecpar;
    // A raw stream's packets carry no timestamps: their display order gives them some. An
    // H.264 or HEVC stream in a container whose timestamps contradict that order (B-frames
    // whose presentation timestamps are their decode timestamps) takes it too.
    const bool raw = demuxer.IsRawStream();
    std::unique_ptr<RawStreamOrder> streamOrder = RawStreamOrder::For(codec);
    const bool rawOrdered = raw && streamOrder != nullptr;
    // Where the timestamps turn out to start again, the stream alone may still tell the order.
    const bool orderedAlone = !rawOrdered && PacketOrder::For(codec) != nullptr;
    if (rawOrdered) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_table.KeepPacketPlaces();
    }
    bool contradicted = false;
    // Until the two are compared the packets wait here (none where there is nothing to
    // compare).
    bool comparing = !raw && streamOrder != nullptr;
    std::vector<ScannedPacket> held;
    int heldKeyframes = 0;
    // Under the lock.
    const auto add = [&](const ScannedPacket& scanned) {
        if (contradicted) {
            return;
        }
        const bool byStream = rawOrdered || m_table.OrderedByStream();
        const int64_t pts = byStream
                                ? (scanned.stamp ? scanned.stamp->pts : FrameTable::kNoTimestamp)
                                : scanned.pts;
        const int64_t dts = byStream
                                ? (scanned.stamp ? scanned.stamp->dts : FrameTable::kNoTimestamp)
                                : scanned.dts;
        m_table.AddPacket(pts, dts, scanned.keyframe, scanned.picture, scanned.position,
                          ContainerTimestamp(scanned));
        if (!m_table.Usable() && m_table.StartedAgain() && orderedAlone) {
            // No wait ends on the table found unusable while it is read once more.
            m_reordering = true;
            contradicted = true;
        }
    };
    // Compares what is held, puts it in the table and ends the comparison.
    const auto decide = [&] {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (ContainerContradictsStream(held)) {
            m_table.OrderByStream();
        } else {
            streamOrder.reset();  // the container's timestamps are the order
        }
        for (const ScannedPacket& scanned : held) {
            add(scanned);
        }
        held.clear();
        comparing = false;
    };
    const std::unique_ptr<FieldPairs> fields = FieldPairs::For(codec);
    const FfmpegPtr<AVPacket> owned(av_packet_alloc());
    AVPacket* packet = owned.get();
    bool complete = false;
    // A keyframe of packed B-frames was read, whose frame is still to come.
    bool packedKeyframe = false;
    int sinceWake = 0;
    while (packet != nullptr && !m_stop && !contradicted) {
        if (m_pace.count() > 0) {
            std::this_thread::sleep_for(m_pace);
        }
        const int result = av_read_frame(format, packet);
        if (result == AVERROR(EAGAIN)) {
            continue;
        }
        if (result < 0) {
            complete = result == AVERROR_EOF || (format->pb != nullptr && avio_feof(format->pb));
            break;
        }
        // Packets the decoder drops (cut by an edit list) are no frames of the movie, nor are
        // the second fields of frames coded as two.
        if (packet->stream_index == stream && !(packet->flags & AV_PKT_FLAG_DISCARD) &&
            (fields == nullptr || !fields->SecondField(packet))) {
            ScannedPacket scanned = Scanned(codec->codec_id, packet);
            scanned.stamp = streamOrder ? streamOrder->Next(packet) : std::nullopt;
            if (codec->codec_id == AV_CODEC_ID_MPEG4) {
                // Packed B-frames: the keyframe is the frame of the packet after its B-pictures.
                if (scanned.keyframe &&
                    Mpeg4PackedKeyframe(packet->data, static_cast<size_t>(packet->size))) {
                    scanned.keyframe = false;
                    packedKeyframe = true;
                } else if (packedKeyframe &&
                           scanned.picture != FrameTable::Picture::Bidirectional) {
                    scanned.keyframe = true;
                    packedKeyframe = false;
                }
            }
            if (comparing) {
                held.push_back(scanned);
                heldKeyframes += scanned.keyframe ? 1 : 0;
                if (held.size() >= kComparedPackets || heldKeyframes > kComparedKeyframes) {
                    decide();
                }
            } else {
                std::lock_guard<std::mutex> lock(m_mutex);
                add(scanned);
            }
            if (++sinceWake == kPacketsPerWake) {
                sinceWake = 0;
                m_changed.notify_all();
            }
        }
        av_packet_unref(packet);
    }
    if (comparing && complete) {
        decide();
    }
    if (complete && !contradicted) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_table.Finish();
        // Frames whose timestamps repeat are placed only now.
        if (!m_table.Usable() && m_table.StartedAgain() && orderedAlone) {
            m_reordering = true;
            contradicted = true;
        }
    }
    if (contradicted) {
        return Outcome::Contradicted;
    }
    return complete ? Outcome::Complete : Outcome::Incomplete;
}

FrameIndexScan::Outcome FrameIndexScan::ReadPacketsInStreamOrder(Demuxer& demuxer,
                                                                 FrameTable& table) {
    AVFormatContext* format = demuxer.Format();
    const AVCodecParameters* codec = demuxer.Stream()->codecpar;
    const std::unique_ptr<PacketOrder> order = PacketOrder::For(codec);
    if (order == nullptr) {
        return Outcome::Incomplete;
    }
    // The packets whose place is not known yet, by their numbers.
    std::map<size_t, ScannedPacket> waiting;
    const auto add = [&](const std::vector<PacketOrder::Placed>& placed) {
        for (const auto& [number, stamp] : placed) {
            const auto found = waiting.find(number);
            if (found == waiting.end()) {
                continue;
            }
            const ScannedPacket& scanned = found->second;
            table.AddPacket(stamp ? stamp->pts : FrameTable::kNoTimestamp,
                            stamp ? stamp->dts : FrameTable::kNoTimestamp, scanned.keyframe,
                            FrameTable::Picture::Unknown, scanned.position);
            waiting.erase(found);
        }
    };
    const std::unique_ptr<FieldPairs> fields = FieldPairs::For(codec);
    const FfmpegPtr<AVPacket> owned(av_packet_alloc());
    AVPacket* packet = owned.get();
    bool complete = false;
    size_t number = 0;
    while (packet != nullptr && !m_stop && table.Usable()) {
        if (m_pace.count() > 0) {
            std::this_thread::sleep_for(m_pace);
        }
        const int result = av_read_frame(format, packet);
        if (result == AVERROR(EAGAIN)) {
            continue;
        }
        if (result < 0) {
            complete = result == AVERROR_EOF || (format->pb != nullptr && avio_feof(format->pb));
            break;
        }
        if (packet->stream_index == m_stream && !(packet->flags & AV_PKT_FLAG_DISCARD) &&
            (fields == nullptr || !fields->SecondField(packet))) {
            const ScannedPacket scanned = Scanned(codec->codec_id, packet);
            waiting.emplace(number, scanned);
            add(order->Next(number++, packet, scanned.picture));
        }
        av_packet_unref(packet);
    }
    if (!table.Usable()) {
        // Read on to the end all the same, to tell whether the file reads whole.
        int result = 0;
        while (!m_stop && (result = av_read_frame(format, packet)) >= 0) {
            av_packet_unref(packet);
        }
        complete =
            !m_stop && (result == AVERROR_EOF || (format->pb != nullptr && avio_feof(format->pb)));
    }
    if (complete) {
        add(order->Finish());
        table.Finish();
    }
    return complete ? Outcome::Complete : Outcome::Incomplete;
}
