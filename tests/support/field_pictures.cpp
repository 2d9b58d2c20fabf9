// Writing H.264 field pictures bit by bit.
#include "tests/support/field_pictures.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace testing_support {

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 256;
constexpr int kGroup = 12;

class Bits {
public:
    void U(int count, unsigned value) {
        for (int k = count - 1; k >= 0; --k) {
            m_bits.push_back(((value >> k) & 1) != 0);
        }
    }
    void Ue(unsigned value) {
        ++value;
        int count = 0;
        while ((value >> count) > 1) {
            ++count;
        }
        U(count, 0);
        U(count + 1, value);
    }
    void Se(int value) { Ue(value > 0 ? 2 * value - 1 : -2 * value); }
    void AlignWithZeros() {
        while (m_bits.size() % 8 != 0) {
            m_bits.push_back(false);
        }
    }
    void Trailing() {
        m_bits.push_back(true);
        AlignWithZeros();
    }
    std::vector<uint8_t> Bytes() const {
        std::vector<uint8_t> bytes;
        for (size_t i = 0; i + 8 <= m_bits.size(); i += 8) {
            uint8_t byte = 0;
            for (size_t k = 0; k < 8; ++k) {
                byte = static_cast<uint8_t>(byte << 1 | (m_bits[i + k] ? 1 : 0));
            }
            bytes.push_back(byte);
        }
        return bytes;
    }

private:
    std::vector<bool> m_bits;
};

// A unit with its start code, emulation prevention bytes put in.
std::string Unit(uint8_t header, const std::vector<uint8_t>& payload) {
    std::string unit = {0, 0, 0, 1, static_cast<char>(header)};
    int zeros = 0;
    for (const uint8_t byte : payload) {
        if (zeros >= 2 && byte <= 3) {
            unit.push_back(3);
            zeros = 0;
        }
        unit.push_back(static_cast<char>(byte));
        zeros = byte == 0 ? zeros + 1 : 0;
    }
    return unit;
}

std::string ParameterSets() {
    Bits sps;  // Main profile, level 3, fields of 320 × 128
    sps.U(8, 77);
    sps.U(8, 0);
    sps.U(8, 30);
    sps.Ue(0);  // seq_parameter_set_id
    sps.Ue(0);  // log2_max_frame_num_minus4
    sps.Ue(0);  // pic_order_cnt_type
    sps.Ue(4);  // log2_max_pic_order_cnt_lsb_minus4
    sps.Ue(1);  // max_num_ref_frames
    sps.U(1, 0);
    sps.Ue(kWidth / 16 - 1);
    sps.Ue(kHeight / 32 - 1);  // map units: macroblock rows of a field
    sps.U(1, 0);               // frame_mbs_only_flag: fields
    sps.U(1, 0);               // mb_adaptive_frame_field_flag
    sps.U(1, 1);               // direct_8x8_inference_flag
    sps.U(1, 0);               // frame_cropping_flag
    sps.U(1, 0);               // vui_parameters_present_flag
    sps.Trailing();
    Bits pps;
    pps.Ue(0);
    pps.Ue(0);
    pps.U(1, 0);  // CAVLC
    pps.U(1, 0);
    pps.Ue(0);
    pps.Ue(0);
    pps.Ue(0);
    pps.U(1, 0);
    pps.U(2, 0);
    pps.Se(0);
    pps.Se(0);
    pps.Se(0);
    pps.U(1, 1);  // deblocking_filter_control_present_flag
    pps.U(1, 0);
    pps.U(1, 0);
    pps.Trailing();
    return Unit(0x67, sps.Bytes()) + Unit(0x68, pps.Bytes());
}

// One field of a 4:2:0 frame (`frame`: its three planes one after the other).
std::string Field(const std::string& frame, int inGroup, bool bottom, int idrNumber) {
    const bool idr = inGroup == 0 && !bottom;
    Bits slice;
    slice.Ue(0);            // first_mb_in_slice
    slice.Ue(idr ? 7 : 5);  // I or P, every slice
    slice.Ue(0);
    slice.U(4, static_cast<unsigned>(inGroup % 16));  // frame_num
    slice.U(1, 1);                                    // field_pic_flag
    slice.U(1, bottom ? 1 : 0);
    if (idr) {
        slice.Ue(static_cast<unsigned>(idrNumber % 2));
    }
    slice.U(8, static_cast<unsigned>((2 * inGroup + (bottom ? 1 : 0)) % 256));
    if (!idr) {
        slice.U(1, 0);  // num_ref_idx_active_override_flag
        slice.U(1, 0);  // ref_pic_list_modification_flag_l0
    }
    if (idr) {
        slice.U(2, 0);  // no_output_of_prior_pics, long_term_reference
    } else {
        slice.U(1, 0);  // sliding window
    }
    slice.Se(0);  // slice_qp_delta
    slice.Ue(1);  // no deblocking
    const auto sample = [&](size_t at) {
        const auto value = static_cast<uint8_t>(frame[at]);
        return value == 0 ? 1u : value;
    };
    const size_t lumaSize = static_cast<size_t>(kWidth) * kHeight;
    const int parity = bottom ? 1 : 0;
    for (int my = 0; my < kHeight / 32; ++my) {
        for (int mx = 0; mx < kWidth / 16; ++mx) {
            if (!idr) {
                slice.Ue(0);  // mb_skip_run
            }
            slice.Ue(idr ? 25 : 30);  // I_PCM
            slice.AlignWithZeros();
            for (int y = 0; y < 16; ++y) {
                const int row = 2 * (my * 16 + y) + parity;
                for (int x = 0; x < 16; ++x) {
                    slice.U(8, sample(static_cast<size_t>(row) * kWidth + mx * 16 + x));
                }
            }
            for (int plane = 0; plane < 2; ++plane) {
                const size_t start = lumaSize + plane * lumaSize / 4;
                for (int y = 0; y < 8; ++y) {
                    const int row = 2 * (my * 8 + y) + parity;
                    for (int x = 0; x < 8; ++x) {
                        slice.U(8, sample(start + static_cast<size_t>(row) * (kWidth / 2) + mx * 8 +
                                          x));
                    }
                }
            }
        }
    }
    slice.Trailing();
    return Unit(idr ? 0x65 : 0x61, slice.Bytes());
}

}  // namespace

std::filesystem::path WriteFieldPictureStream(const std::filesystem::path& folder,
                                              const std::string& name, int frames) {
    const std::filesystem::path raw = folder / (name + ".yuv");
    const std::string command =
        "ffmpeg -nostdin -hide_banner -loglevel error -y -f lavfi -i "
        "testsrc2=s=320x256:r=25 -frames:v " +
        std::to_string(frames) + " -pix_fmt yuv420p -f rawvideo '" + raw.string() + "'";
    if (std::system(command.c_str()) != 0) {
        throw std::runtime_error("failed: " + command);
    }
    std::ifstream in(raw, std::ios::binary);
    const std::string pictures((std::istreambuf_iterator<char>(in)), {});
    const size_t frameSize = static_cast<size_t>(kWidth) * kHeight * 3 / 2;
    const std::filesystem::path stream = folder / (name + ".h264");
    std::ofstream out(stream, std::ios::binary);
    for (int f = 0; f < frames && (f + 1) * frameSize <= pictures.size(); ++f) {
        const std::string frame = pictures.substr(f * frameSize, frameSize);
        const int inGroup = f % kGroup;
        if (inGroup == 0) {
            out << ParameterSets();
        }
        out << Field(frame, inGroup, false, f / kGroup) << Field(frame, inGroup, true, f / kGroup);
    }
    std::filesystem::remove(raw);
    return stream;
}

}  // namespace testing_support
