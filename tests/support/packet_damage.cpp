// Damaging copies of movies packet by packet.
#include "tests/support/packet_damage.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <random>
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

}  // namespace testing_support
