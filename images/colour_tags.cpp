// PNG's sRGB chunk, put after the header chunk as the format asks (before any image data).
#include "images/colour_tags.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>

namespace {

uint32_t Crc32(const unsigned char* data, std::size_t size) {
    uint32_t crc = 0xffffffffu;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
        }
    }
    return crc ^ 0xffffffffu;
}

bool IsPng(const std::string& extension) {
    std::string lower = extension;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower == ".png";
}

}  // namespace

void TagAsSrgb(const std::string& extension, std::vector<unsigned char>& bytes) {
    // The signature (8 bytes) and the header chunk (length, type, 13 bytes, CRC).
    constexpr std::size_t kAfterHeader = 8 + 4 + 4 + 13 + 4;
    if (!IsPng(extension) || bytes.size() < kAfterHeader ||
        !std::equal(bytes.begin() + 12, bytes.begin() + 16, "IHDR")) {
        return;
    }
    // Length 1, "sRGB", rendering intent 0 (perceptual), CRC over type and data.
    std::array<unsigned char, 13> chunk{0, 0, 0, 1, 's', 'R', 'G', 'B', 0};
    const uint32_t crc = Crc32(chunk.data() + 4, 5);
    for (int i = 0; i < 4; ++i) {
        chunk[9 + i] = static_cast<unsigned char>(crc >> (24 - 8 * i));
    }
    bytes.insert(bytes.begin() + kAfterHeader, chunk.begin(), chunk.end());
}
