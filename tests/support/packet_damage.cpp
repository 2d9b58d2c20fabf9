// Damaging copies of movies packet by packet.
#include "tests/support/packet_damage.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>

namespace testing_support {

namespace {

std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace

std::vector<ListedPacket> ListedPackets(const std::filesystem::path& movie) {
    const std::string command =
        "ffprobe -v error -select_streams v:0 -show_entries packet=pos,size,flags "
        "-of csv=p=0 '" +
        movie.string() + "'";
    FILE* pipe = ::popen(command.c_str(), "r");
    std::vector<ListedPacket> packets;
    ListedPacket packet;
    char key = 0;
    while (pipe != nullptr &&
           std::fscanf(pipe, "%zu,%zu,%c%*s", &packet.size, &packet.position, &key) == 3) {
        packet.keyframe = key == 'K';
        packets.push_back(packet);
    }
    if (pipe != nullptr) {
        ::pclose(pipe);
    }
    return packets;
}

std::filesystem::path PacketsZeroed(const std::filesystem::path& movie, int first, int count,
                                    size_t keep) {
    std::vector<ListedPacket> packets = ListedPackets(movie);
    std::erase_if(packets, [](const ListedPacket& packet) { return packet.keyframe; });
    std::string bytes = ReadBytes(movie);
    for (int k = first; k < first + count && k < static_cast<int>(packets.size()); ++k) {
        const ListedPacket& packet = packets[static_cast<size_t>(k)];
        for (size_t i = packet.position + keep;
             i < std::min(bytes.size(), packet.position + packet.size); ++i) {
            bytes[i] = 0;
        }
    }
    const std::filesystem::path damaged =
        movie.parent_path() / ("zeroed_" + movie.filename().string());
    WriteBytes(damaged, bytes);
    return damaged;
}

std::filesystem::path SlicesOverwritten(const std::filesystem::path& movie, int keyframe, int first,
                                        int last) {
    const std::vector<ListedPacket> packets = ListedPackets(movie);
    int key = -1;
    for (size_t k = 0, found = 0; k < packets.size() && key < 0; ++k) {
        if (packets[k].keyframe && static_cast<int>(found++) == keyframe) {
            key = static_cast<int>(k);
        }
    }
    std::string bytes = ReadBytes(movie);
    std::mt19937 random(0);
    constexpr size_t kHeader = 16;
    for (int k = std::max(0, key + first);
         key >= 0 && k <= key + last && k < static_cast<int>(packets.size()); ++k) {
        const ListedPacket& packet = packets[static_cast<size_t>(k)];
        const size_t end = std::min(bytes.size(), packet.position + packet.size);
        const size_t found =
            end < 3 ? std::string::npos : bytes.rfind(std::string("\0\0\1", 3), end - 3);
        const size_t unit =
            found == std::string::npos ? packet.position : std::max(found, packet.position);
        for (size_t i = unit + kHeader; i < end; ++i) {
            // Never a start code, which would cut the packet in two.
            bytes[i] = static_cast<char>(random() % 255 + 1);
        }
    }
    const std::filesystem::path damaged =
        movie.parent_path() / ("overwritten_" + movie.filename().string());
    WriteBytes(damaged, bytes);
    return damaged;
}

namespace {

uint32_t Big32(const std::string& bytes, size_t at) {
    return static_cast<uint32_t>(static_cast<unsigned char>(bytes.at(at))) << 24 |
           static_cast<uint32_t>(static_cast<unsigned char>(bytes.at(at + 1))) << 16 |
           static_cast<uint32_t>(static_cast<unsigned char>(bytes.at(at + 2))) << 8 |
           static_cast<uint32_t>(static_cast<unsigned char>(bytes.at(at + 3)));
}

void PutBig32(std::string& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes.at(at + static_cast<size_t>(i)) = static_cast<char>(value >> (24 - 8 * i));
    }
}

struct Box {
    size_t start = 0;
    size_t size = 0;
};

// The first box of `type` among those from `from` to `to`, or none (32-bit sizes only).
std::optional<Box> FindBox(const std::string& bytes, size_t from, size_t to,
                           const std::string& type) {
    for (size_t at = from; at + 8 <= to;) {
        const size_t size = Big32(bytes, at);
        if (size < 8 || at + size > to) {
            return std::nullopt;
        }
        if (bytes.compare(at + 4, 4, type) == 0) {
            return Box{at, size};
        }
        at += size;
    }
    return std::nullopt;
}

std::optional<Box> FindPath(const std::string& bytes, Box box,
                            const std::vector<std::string>& path) {
    for (const std::string& type : path) {
        const std::optional<Box> inner = FindBox(bytes, box.start + 8, box.start + box.size, type);
        if (!inner) {
            return std::nullopt;
        }
        box = *inner;
    }
    return box;
}

// Bits of a unit's payload, its emulation prevention bytes taken out, and back.
std::vector<bool> PayloadBits(const std::string& unit) {
    std::vector<bool> bits;
    int zeros = 0;
    for (size_t i = 1; i < unit.size(); ++i) {
        const auto byte = static_cast<unsigned char>(unit[i]);
        if (zeros >= 2 && byte == 3) {
            zeros = 0;
            continue;
        }
        zeros = byte == 0 ? zeros + 1 : 0;
        for (int b = 7; b >= 0; --b) {
            bits.push_back(((byte >> b) & 1) != 0);
        }
    }
    return bits;
}

std::string PayloadBytes(std::vector<bool> bits) {
    while (bits.size() % 8 != 0) {
        bits.push_back(false);
    }
    std::string bytes;
    int zeros = 0;
    for (size_t i = 0; i < bits.size(); i += 8) {
        unsigned char byte = 0;
        for (size_t b = 0; b < 8; ++b) {
            byte = static_cast<unsigned char>(byte << 1 | (bits[i + b] ? 1 : 0));
        }
        if (zeros >= 2 && byte <= 3) {
            bytes.push_back(3);
            zeros = 0;
        }
        zeros = byte == 0 ? zeros + 1 : 0;
        bytes.push_back(static_cast<char>(byte));
    }
    return bytes;
}

// Reads an exp-Golomb number at `at`, moving it on.
uint32_t ReadNumber(const std::vector<bool>& bits, size_t& at) {
    int zeros = 0;
    while (!bits.at(at)) {
        ++zeros;
        ++at;
    }
    uint32_t value = 0;
    for (int i = 0; i <= zeros; ++i) {
        value = value << 1 | (bits.at(at++) ? 1u : 0u);
    }
    return value - 1;
}

void WriteNumber(std::vector<bool>& bits, uint32_t value) {
    const uint32_t coded = value + 1;
    int length = 0;
    while ((coded >> length) > 1) {
        ++length;
    }
    bits.insert(bits.end(), static_cast<size_t>(length), false);
    for (int b = length; b >= 0; --b) {
        bits.push_back(((coded >> b) & 1) != 0);
    }
}

}  // namespace

std::filesystem::path StrayUnitPrepended(const std::filesystem::path& movie) {
    std::string bytes = ReadBytes(movie);
    const std::optional<Box> moov = FindBox(bytes, 0, bytes.size(), "moov");
    const std::optional<Box> mdat = FindBox(bytes, 0, bytes.size(), "mdat");
    if (!moov || !mdat || mdat->start > moov->start) {
        throw std::runtime_error("not an MP4 file with its index after its data");
    }
    // The video track is the first: the stream the tests make has no other.
    const std::optional<Box> stbl = FindPath(bytes, *moov, {"trak", "mdia", "minf", "stbl"});
    const std::optional<Box> stsz = stbl ? FindPath(bytes, *stbl, {"stsz"}) : std::nullopt;
    const std::optional<Box> stco = stbl ? FindPath(bytes, *stbl, {"stco"}) : std::nullopt;
    if (!stsz || !stco || Big32(bytes, stsz->start + 12) != 0) {
        throw std::runtime_error("no sample sizes or chunk offsets");
    }
    const size_t first = Big32(bytes, stco->start + 16);
    const size_t firstSize = Big32(bytes, stsz->start + 20);
    const size_t secondSize = Big32(bytes, stsz->start + 24);
    // The second packet's slice unit.
    std::string slice;
    for (size_t at = first + firstSize; at < first + firstSize + secondSize;) {
        const size_t length = Big32(bytes, at);
        if ((bytes.at(at + 4) & 0x1f) == 1) {
            slice = bytes.substr(at + 4, length);
            break;
        }
        at += 4 + length;
    }
    if (slice.empty()) {
        throw std::runtime_error("the second packet holds no slice");
    }
    const std::vector<bool> bits = PayloadBits(slice);
    size_t at = 0;
    const uint32_t firstMacroblock = ReadNumber(bits, at);
    ReadNumber(bits, at);  // the slice type, 5 (P, the whole picture) as x264 writes it
    std::vector<bool> stray;
    WriteNumber(stray, firstMacroblock);
    WriteNumber(stray, 0);
    stray.insert(stray.end(), bits.begin() + static_cast<std::ptrdiff_t>(at), bits.end());
    const std::string unit =
        std::string(1, static_cast<char>((slice[0] & 0xe0) | 5)) + PayloadBytes(stray);
    std::string framed(4, '\0');
    PutBig32(framed, 0, static_cast<uint32_t>(unit.size()));
    framed += unit;
    // Before the first packet's IDR unit, after its parameter sets and messages.
    size_t idr = first;
    while (idr < first + firstSize && (bytes.at(idr + 4) & 0x1f) != 5) {
        idr += 4 + Big32(bytes, idr);
    }
    const auto grown = static_cast<uint32_t>(framed.size());
    PutBig32(bytes, stsz->start + 20, static_cast<uint32_t>(firstSize) + grown);
    PutBig32(bytes, mdat->start, static_cast<uint32_t>(mdat->size) + grown);
    // Every chunk after the first packet moves by as much, in every track.
    for (size_t track = moov->start + 8; track < moov->start + moov->size;
         track += Big32(bytes, track)) {
        if (bytes.compare(track + 4, 4, "trak") != 0) {
            continue;
        }
        const std::optional<Box> offsets =
            FindPath(bytes, Box{track, Big32(bytes, track)}, {"mdia", "minf", "stbl", "stco"});
        if (!offsets) {
            continue;
        }
        const size_t count = Big32(bytes, offsets->start + 12);
        for (size_t i = 0; i < count; ++i) {
            const size_t place = offsets->start + 16 + 4 * i;
            const uint32_t offset = Big32(bytes, place);
            if (offset > first) {
                PutBig32(bytes, place, offset + grown);
            }
        }
    }
    bytes.insert(idr, framed);
    const std::filesystem::path damaged =
        movie.parent_path() / ("stray_" + movie.filename().string());
    WriteBytes(damaged, bytes);
    return damaged;
}

}  // namespace testing_support
