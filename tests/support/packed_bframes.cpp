// Packing the B-frames of an MPEG-4 Part 2 AVI file the way DivX 5 did.
#include "tests/support/packed_bframes.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

extern "C" {
#include <libavformat/avformat.h>
}

namespace testing_support {

namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint8_t kVopCode = 0xb6;
constexpr const char* kPackedUserData = "DivX503b1393p";

// Where the start code 00 00 01 `code` (or any of `code` … `last`) first begins, or npos.
size_t FindStartCode(const Bytes& data, uint8_t code, uint8_t last, size_t from = 0) {
    for (size_t i = from; i + 3 < data.size(); ++i) {
        if (data[i] == 0 && data[i + 1] == 0 && data[i + 2] == 1 && data[i + 3] >= code &&
            data[i + 3] <= last) {
            return i;
        }
    }
    return std::string::npos;
}

// The coding type of the packet's picture: 0 I, 1 P, 2 B, 3 S; -1 when it holds none.
int PictureType(const Bytes& data) {
    const size_t vop = FindStartCode(data, kVopCode, kVopCode);
    return vop == std::string::npos || vop + 4 >= data.size() ? -1 : data[vop + 4] >> 6;
}

class BitReader {
public:
    BitReader(const Bytes& data, size_t from) : m_data(data), m_bit(from * 8) {}
    unsigned Read(int bits) {
        unsigned value = 0;
        for (int i = 0; i < bits; ++i, ++m_bit) {
            if (m_bit / 8 >= m_data.size()) {
                throw std::runtime_error("video object layer header cut short");
            }
            value = value << 1 | ((m_data[m_bit / 8] >> (7 - m_bit % 8)) & 1);
        }
        return value;
    }

private:
    const Bytes& m_data;
    size_t m_bit;
};

// The bits of a picture's time increment, from the video object layer header.
int TimeIncrementBits(const Bytes& data) {
    const size_t vol = FindStartCode(data, 0x20, 0x2f);
    if (vol == std::string::npos) {
        throw std::runtime_error("no video object layer header");
    }
    BitReader bits(data, vol + 4);
    bits.Read(1);  // random_accessible_vol
    bits.Read(8);  // video_object_type_indication
    if (bits.Read(1) != 0) {
        bits.Read(4 + 3);  // verid, priority
    }
    if (bits.Read(4) == 15) {
        bits.Read(16);  // extended pixel aspect ratio
    }
    if (bits.Read(1) != 0) {  // vol_control_parameters
        bits.Read(2 + 1);     // chroma_format, low_delay
        if (bits.Read(1) != 0) {
            bits.Read(79);  // vbv_parameters
        }
    }
    bits.Read(2 + 1);  // video_object_layer_shape (rectangular), marker
    const unsigned resolution = bits.Read(16);
    int count = 1;
    while ((1u << count) < resolution) {
        ++count;
    }
    return count;
}

// The time increment of the packet's picture (after its coding type, the seconds' ones, their
// zero and a marker).
unsigned TimeIncrement(const Bytes& data, int timeIncrementBits) {
    const size_t vop = FindStartCode(data, kVopCode, kVopCode);
    BitReader bits(data, vop + 4);
    bits.Read(2);
    while (bits.Read(1) != 0) {
    }
    bits.Read(1);
    return bits.Read(timeIncrementBits);
}

// A P-picture header with vop_coded 0 at time increment `increment` in the second of the picture
// before: a frame that repeats the reference picture whose time it takes.
Bytes NotCodedPicture(int timeIncrementBits, unsigned increment) {
    std::vector<bool> bits = {false, true, false, true};  // P, modulo_time_base 0, marker
    for (int k = timeIncrementBits - 1; k >= 0; --k) {
        bits.push_back(((increment >> k) & 1) != 0);
    }
    bits.push_back(true);   // marker
    bits.push_back(false);  // vop_coded
    bits.push_back(false);  // stuffing: a zero, then ones to the byte's end
    while (bits.size() % 8 != 0) {
        bits.push_back(true);
    }
    Bytes picture = {0, 0, 1, kVopCode};
    for (size_t i = 0; i < bits.size(); i += 8) {
        uint8_t byte = 0;
        for (size_t k = 0; k < 8; ++k) {
            byte = static_cast<uint8_t>(byte << 1 | (bits[i + k] ? 1 : 0));
        }
        picture.push_back(byte);
    }
    return picture;
}

struct Chunk {
    Bytes data;
    bool keyframe = false;
};

}  // namespace

std::filesystem::path PackedBFrames(const std::filesystem::path& movie) {
    AVFormatContext* input = nullptr;
    if (avformat_open_input(&input, movie.c_str(), nullptr, nullptr) < 0 ||
        avformat_find_stream_info(input, nullptr) < 0) {
        avformat_close_input(&input);
        throw std::runtime_error("cannot read " + movie.string());
    }
    const int stream = av_find_best_stream(input, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    std::vector<Chunk> pictures;  // in decode order
    AVPacket* packet = av_packet_alloc();
    while (stream >= 0 && av_read_frame(input, packet) >= 0) {
        if (packet->stream_index == stream && packet->size > 0) {
            Chunk picture{Bytes(packet->data, packet->data + packet->size),
                          (packet->flags & AV_PKT_FLAG_KEY) != 0};
            // The layout is told in the user data after the headers of each keyframe.
            const size_t vop = FindStartCode(picture.data, kVopCode, kVopCode);
            if (picture.keyframe && vop != std::string::npos && vop > 0) {
                Bytes userData = {0, 0, 1, 0xb2};
                userData.insert(userData.end(), kPackedUserData,
                                kPackedUserData + std::char_traits<char>::length(kPackedUserData));
                picture.data.insert(picture.data.begin() + static_cast<std::ptrdiff_t>(vop),
                                    userData.begin(), userData.end());
            }
            pictures.push_back(std::move(picture));
        }
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    if (pictures.empty()) {
        avformat_close_input(&input);
        throw std::runtime_error("no pictures in " + movie.string());
    }
    const int timeIncrementBits = TimeIncrementBits(pictures.front().data);

    // A reference picture with the first B-picture after it, the other B-pictures, then the
    // picture that codes nothing in the reference picture's place.
    std::vector<Chunk> chunks;
    for (size_t i = 0; i < pictures.size();) {
        Chunk chunk = pictures[i++];
        const unsigned increment = TimeIncrement(chunk.data, timeIncrementBits);
        size_t bs = 0;
        while (i + bs < pictures.size() && PictureType(pictures[i + bs].data) == 2) {
            ++bs;
        }
        if (bs == 0) {
            chunks.push_back(std::move(chunk));
            continue;
        }
        chunk.data.insert(chunk.data.end(), pictures[i].data.begin(), pictures[i].data.end());
        chunks.push_back(std::move(chunk));
        for (size_t k = 1; k < bs; ++k) {
            chunks.push_back({pictures[i + k].data, false});
        }
        chunks.push_back({NotCodedPicture(timeIncrementBits, increment), false});
        i += bs;
    }

    const std::filesystem::path packed =
        movie.parent_path() / (movie.stem().string() + "_packed.avi");
    AVFormatContext* output = nullptr;
    avformat_alloc_output_context2(&output, nullptr, "avi", packed.c_str());
    AVStream* video = output != nullptr ? avformat_new_stream(output, nullptr) : nullptr;
    // One chunk per frame, at the movie's rate.
    const AVRational frame = av_inv_q(input->streams[stream]->avg_frame_rate);
    bool written = video != nullptr &&
                   avcodec_parameters_copy(video->codecpar, input->streams[stream]->codecpar) >= 0;
    if (written) {
        video->codecpar->codec_tag = MKTAG('D', 'X', '5', '0');
        video->time_base = frame;
        written = avio_open(&output->pb, packed.c_str(), AVIO_FLAG_WRITE) >= 0 &&
                  avformat_write_header(output, nullptr) >= 0;
    }
    AVPacket* out = av_packet_alloc();
    for (size_t i = 0; written && i < chunks.size(); ++i) {
        written = av_new_packet(out, static_cast<int>(chunks[i].data.size())) >= 0;
        if (written) {
            std::copy(chunks[i].data.begin(), chunks[i].data.end(), out->data);
            out->stream_index = 0;
            out->pts = out->dts = static_cast<int64_t>(i);
            out->duration = 1;
            out->flags = chunks[i].keyframe ? AV_PKT_FLAG_KEY : 0;
            av_packet_rescale_ts(out, frame, video->time_base);
            written = av_write_frame(output, out) >= 0;
        }
        av_packet_unref(out);
    }
    written = written && av_write_trailer(output) >= 0;
    av_packet_free(&out);
    if (output != nullptr) {
        avio_closep(&output->pb);
        avformat_free_context(output);
    }
    avformat_close_input(&input);
    if (!written) {
        throw std::runtime_error("cannot write " + packed.string());
    }
    return packed;
}

}  // namespace testing_support
