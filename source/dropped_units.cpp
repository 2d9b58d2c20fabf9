// Finding an H.264 packet's units and reading the start of their slice headers.
#include "source/dropped_units.h"

#include <cstring>
#include <optional>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace {

constexpr int kIdrSlice = 5;

struct Unit {
    size_t start = 0;   // the unit's first byte (its header), after any length or start code
    size_t end = 0;     // one past its last byte
    size_t framed = 0;  // where its length or start code begins
};

// The packet's units in order; none where the framing does not add up.
std::optional<std::vector<Unit>> Units(const uint8_t* data, size_t size, int framing) {
    std::vector<Unit> units;
    if (framing > 0) {
        for (size_t at = 0; at < size;) {
            if (size - at < static_cast<size_t>(framing)) {
                return std::nullopt;
            }
            size_t length = 0;
            for (int i = 0; i < framing; ++i) {
                length = length << 8 | data[at + static_cast<size_t>(i)];
            }
            const size_t start = at + static_cast<size_t>(framing);
            if (length == 0 || length > size - start) {
                return std::nullopt;
            }
            units.push_back({start, start + length, at});
            at = start + length;
        }
        return units;
    }
    // Start codes: 00 00 01, or 00 00 00 01 before a unit that begins a picture.
    for (size_t at = 0; at + 3 <= size; ++at) {
        if (data[at] == 0 && data[at + 1] == 0 && data[at + 2] == 1) {
            const size_t framed = at > 0 && data[at - 1] == 0 ? at - 1 : at;
            if (!units.empty()) {
                units.back().end = framed;
            }
            units.push_back({at + 3, size, framed});
            at += 2;
        }
    }
    return units;
}

// Reads exp-Golomb numbers from a unit's payload, past its emulation prevention bytes.
class BitReader {
public:
    BitReader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

    std::optional<uint32_t> Number() {
        int zeros = 0;
        for (;;) {
            const std::optional<int> bit = Bit();
            if (!bit) {
                return std::nullopt;
            }
            if (*bit == 1) {
                break;
            }
            if (++zeros > 31) {
                return std::nullopt;
            }
        }
        uint32_t value = 0;
        for (int i = 0; i < zeros; ++i) {
            const std::optional<int> bit = Bit();
            if (!bit) {
                return std::nullopt;
            }
            value = value << 1 | static_cast<uint32_t>(*bit);
        }
        return (uint32_t{1} << zeros) - 1 + value;
    }

private:
    std::optional<int> Bit() {
        if (m_bit == 0) {
            if (m_zeros >= 2 && m_byte < m_size && m_data[m_byte] == 3) {
                ++m_byte;  // emulation prevention
                m_zeros = 0;
            }
            if (m_byte >= m_size) {
                return std::nullopt;
            }
            m_zeros = m_data[m_byte] == 0 ? m_zeros + 1 : 0;
        }
        const int bit = (m_data[m_byte] >> (7 - m_bit)) & 1;
        if (++m_bit == 8) {
            m_bit = 0;
            ++m_byte;
        }
        return bit;
    }

    const uint8_t* m_data;
    size_t m_size;
    size_t m_byte = 0;
    int m_bit = 0;
    int m_zeros = 0;
};

// An IDR unit whose slice header names a slice that is not intra: the decoder refuses the slice
// ("A non-intra slice in an IDR NAL unit") and goes on with the packet's next unit. Where the
// header starts as a P slice's at the picture's first macroblock, the decoder gives up the whole
// packet instead ("Invalid inter IDR frame"), and the unit is left to it.
bool Dropped(const uint8_t* unit, size_t size) {
    if (size < 2 || (unit[0] & 0x1f) != kIdrSlice || (unit[1] & 0xfc) == 0x98) {
        return false;
    }
    BitReader reader(unit + 1, size - 1);
    const std::optional<uint32_t> firstMacroblock = reader.Number();
    const std::optional<uint32_t> sliceType = reader.Number();
    if (!firstMacroblock || !sliceType || *sliceType > 9) {
        return false;
    }
    // P, B and SP slices; I and SI are intra.
    const uint32_t kind = *sliceType % 5;
    return kind == 0 || kind == 1 || kind == 3;
}

}  // namespace

int UnitFraming(const AVCodecParameters* codec) {
    if (codec == nullptr || codec->codec_id != AV_CODEC_ID_H264) {
        return -1;
    }
    // An avcC record (version 1) says how long each unit's length is; start codes otherwise.
    if (codec->extradata != nullptr && codec->extradata_size >= 7 && codec->extradata[0] == 1) {
        const int length = (codec->extradata[4] & 3) + 1;
        return length == 3 ? -1 : length;
    }
    return 0;
}

bool HasDroppedUnit(const uint8_t* data, size_t size, int framing) {
    if (framing < 0 || data == nullptr) {
        return false;
    }
    const std::optional<std::vector<Unit>> units = Units(data, size, framing);
    if (!units) {
        return false;
    }
    for (const Unit& unit : *units) {
        if (Dropped(data + unit.start, unit.end - unit.start)) {
            return true;
        }
    }
    return false;
}

size_t RemoveDroppedUnits(uint8_t* data, size_t size, int framing) {
    if (!HasDroppedUnit(data, size, framing)) {
        return size;
    }
    const std::vector<Unit> units = *Units(data, size, framing);
    size_t kept = units.empty() ? size : units.front().framed;
    for (size_t i = 0; i < units.size(); ++i) {
        const Unit& unit = units[i];
        if (Dropped(data + unit.start, unit.end - unit.start)) {
            continue;
        }
        // The unit with its length or start code, up to the next one's.
        const size_t end = i + 1 < units.size() ? units[i + 1].framed : size;
        std::memmove(data + kept, data + unit.framed, end - unit.framed);
        kept += end - unit.framed;
    }
    return kept;
}

bool RemoveDroppedUnits(AVPacket* packet, int framing) {
    if (!HasDroppedUnit(packet->data, static_cast<size_t>(packet->size), framing)) {
        return true;
    }
    if (av_packet_make_writable(packet) < 0) {
        return false;
    }
    const size_t kept =
        RemoveDroppedUnits(packet->data, static_cast<size_t>(packet->size), framing);
    av_shrink_packet(packet, static_cast<int>(kept));
    return true;
}
