// Recognising an AVI file's packets by the index's places and sizes.
#include "source/packet_index.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <string_view>

extern "C" {
#include <libavcodec/codec_desc.h>
#include <libavformat/avformat.h>
}

namespace {

// How far, in packets, the demuxer's places may be off.
constexpr int kSearchReach = 64;
// How many listed packets, spread over the file, are looked at for each shift tried.
constexpr int kSample = 48;
// How much of the file's start is searched for the list of the movie's data.
constexpr size_t kHeadBytes = 1 << 20;
// A chunk's header before its data: the stream's tag and the data's size.
constexpr int64_t kHeaderBytes = 8;

}  // namespace

std::optional<PacketIndex> PacketIndex::Of(const std::string& path, const AVFormatContext* format,
                                           const AVStream* stream) {
    if (format == nullptr || stream == nullptr || format->iformat == nullptr ||
        std::string_view(format->iformat->name) != "avi" || stream->codecpar->video_delay != 0) {
        return std::nullopt;
    }
    // Frames stored in the order they are shown: intra-only codecs, and the others when the
    // stream has no B-frames (which video_delay tells once the stream's information is read).
    // AVI carries no timestamps that would tell another order.
    const AVCodecDescriptor* codec = avcodec_descriptor_get(stream->codecpar->codec_id);
    const bool inOrder = codec != nullptr && ((codec->props & AV_CODEC_PROP_INTRA_ONLY) ||
                                              !(codec->props & AV_CODEC_PROP_REORDER) ||
                                              codec->id == AV_CODEC_ID_MPEG4);
    if (!inOrder) {
        return std::nullopt;
    }
    auto* indexed = const_cast<AVStream*>(stream);
    const int count = avformat_index_get_entries_count(indexed);
    if (count <= 0 || (stream->nb_frames > 0 && count < stream->nb_frames)) {
        return std::nullopt;
    }
    PacketIndex index;
    index.m_entries.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const AVIndexEntry* entry = avformat_index_get_entry(indexed, i);
        if (entry == nullptr ||
            (!index.m_entries.empty() && (entry->pos <= index.m_entries.back().position ||
                                          entry->timestamp <= index.m_entries.back().timestamp))) {
            return std::nullopt;
        }
        index.m_entries.push_back(
            {entry->pos, entry->size, entry->timestamp, (entry->flags & AVINDEX_KEYFRAME) != 0});
    }
    index.FindShift(path);
    return index;
}

void PacketIndex::FindShift(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    const int count = static_cast<int>(m_entries.size());
    // A chunk header: four characters of the stream's tag, then the data's size (little-endian).
    const auto fits = [&](const Entry& entry, int64_t shift) {
        char header[8];
        file.clear();
        file.seekg(entry.position + shift);
        if (!file.read(header, sizeof header)) {
            return false;
        }
        const uint32_t size = static_cast<uint32_t>(static_cast<unsigned char>(header[4])) |
                              static_cast<uint32_t>(static_cast<unsigned char>(header[5])) << 8 |
                              static_cast<uint32_t>(static_cast<unsigned char>(header[6])) << 16 |
                              static_cast<uint32_t>(static_cast<unsigned char>(header[7])) << 24;
        return std::isdigit(static_cast<unsigned char>(header[0])) &&
               std::isdigit(static_cast<unsigned char>(header[1])) &&
               static_cast<int64_t>(size) == entry.size;
    };
    std::vector<int> sample;
    for (int k = 0; k < kSample && count > 0; ++k) {
        sample.push_back(static_cast<int>(static_cast<long long>(k) * (count - 1) / (kSample - 1)));
    }
    sample.erase(std::unique(sample.begin(), sample.end()), sample.end());
    // Where the first chunk of the movie's data lies as most files are written: right after the
    // "movi" list's name. This decides between shifts that fit equally well (packets of one size
    // throughout).
    std::optional<int64_t> firstChunk;
    {
        std::string head(kHeadBytes, '\0');
        file.clear();
        file.seekg(0);
        file.read(head.data(), static_cast<std::streamsize>(head.size()));
        head.resize(static_cast<size_t>(file.gcount()));
        const size_t movi = head.find("movi");
        if (movi != std::string::npos && movi >= 8 && head.compare(movi - 8, 4, "LIST") == 0) {
            firstChunk = static_cast<int64_t>(movi) + 4;
        }
    }
    // The shifts by which the first listed packet would stand on another one's place.
    int bestScore = -1;
    int64_t best = 0;
    for (int k = 0; k <= kSearchReach && k < count; ++k) {
        for (const int sign : {1, -1}) {
            if (k == 0 && sign < 0) {
                continue;
            }
            const int64_t shift =
                sign * (m_entries[static_cast<size_t>(k)].position - m_entries.front().position);
            int score = 0;
            for (const int i : sample) {
                score += fits(m_entries[static_cast<size_t>(i)], shift) ? 1 : 0;
            }
            const bool atFirstChunk =
                firstChunk && m_entries.front().position + shift == *firstChunk;
            // Otherwise ties go to the demuxer's own places.
            if (score > bestScore || (score == bestScore && atFirstChunk)) {
                bestScore = score;
                best = shift;
            }
            if (k == 0 && score == static_cast<int>(sample.size())) {
                return;  // the demuxer's places are right, as in every whole file
            }
        }
    }
    if (best != 0) {
        for (Entry& entry : m_entries) {
            entry.position += best;
        }
        m_moved = true;
    }
}

std::optional<int64_t> PacketIndex::Identify(int64_t position, int size) const {
    const auto at = std::lower_bound(
        m_entries.begin(), m_entries.end(), position - kHeaderBytes,
        [](const Entry& entry, int64_t wanted) { return entry.position < wanted; });
    if (at != m_entries.end() && at->position == position - kHeaderBytes && at->size == size) {
        return at->timestamp;
    }
    return std::nullopt;
}

void PacketIndex::CorrectDemuxer(AVStream* stream) const {
    if (!m_moved) {
        return;
    }
    // An entry added with a timestamp the index holds already takes that entry's place.
    for (const Entry& entry : m_entries) {
        av_add_index_entry(stream, entry.position, entry.timestamp, entry.size, 0,
                           entry.keyframe ? AVINDEX_KEYFRAME : 0);
    }
}
