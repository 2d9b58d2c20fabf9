// Planar luma and chroma into blue-green-red in fixed point: the chroma brought to every pixel by
// linear interpolation between its samples where they sit, then the matrix, 16 pixels at a time
// with SSSE3 where the processor has it, and the same arithmetic one pixel at a time elsewhere.
#include "source/yuv_conversion.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define STILLPICK_YUV_SIMD 1
#endif

extern "C" {
#include <libavutil/pixfmt.h>
}

namespace {

// The arithmetic, in 16 bits as the vector units do it. The chroma, centred on zero, is brought
// to 128 times its value (4 for the weights down, 4 across, 8 to fill the 16 bits); products are
// taken as SSSE3's rounded high half (a·b + 2^14) >> 15, and the sums hold 32 times the level.
constexpr int kLevelBits = 5;
constexpr int kLumaShift = 6;    // luma · 64 times a factor of 2^14
constexpr int kChromaBits = 13;  // chroma · 128 times a factor of 2^13
constexpr int kAcross = 8;       // the weights across, 4 in all, times this

inline int16_t RoundedHigh(int16_t a, int16_t b) {
    return static_cast<int16_t>((static_cast<int32_t>(a) * b + (1 << 14)) >> 15);
}

// The matrix: blue = luma + u·bu, green = luma + u·gu + v·gv, red = luma + v·rv, each with its
// offset (the luma's black and half a level of rounding).
struct FixedMatrix {
    int16_t luma = 0;
    int16_t bu = 0;
    int16_t gu = 0;
    int16_t gv = 0;
    int16_t rv = 0;
    int16_t offset = 0;
};

FixedMatrix MakeMatrix(const YuvLayout& layout) {
    const double kr = layout.kr;
    const double kb = layout.kb;
    const double kg = 1.0 - kr - kb;
    const double lumaScale = layout.fullRange ? 1.0 : 255.0 / 219.0;
    const double chromaScale = layout.fullRange ? 1.0 : 255.0 / 224.0;
    const auto chroma = [&](double factor) {
        return static_cast<int16_t>(std::lround(factor * chromaScale * (1 << kChromaBits)));
    };
    FixedMatrix matrix;
    matrix.luma = static_cast<int16_t>(std::lround(lumaScale * (1 << 14)));
    matrix.bu = chroma(2.0 * (1.0 - kb));
    matrix.gu = chroma(-2.0 * (1.0 - kb) * kb / kg);
    matrix.gv = chroma(-2.0 * (1.0 - kr) * kr / kg);
    matrix.rv = chroma(2.0 * (1.0 - kr));
    const int black = layout.fullRange ? 0 : 16;
    matrix.offset =
        static_cast<int16_t>((1 << (kLevelBits - 1)) -
                             RoundedHigh(static_cast<int16_t>(black << kLumaShift), matrix.luma));
    return matrix;
}

// A luma sample's two chroma samples (the first, and the next) and the first's weight of 4.
struct Tap {
    int first = 0;
    int weight = 4;
};

// Luma sample `at` between the chroma samples of a plane subsampled by 2, which sit `place`
// (1/256 of a luma sample) after the first luma sample of their pair.
Tap TapOf(int at, int place) {
    const int position = at * 256 - place;  // in 1/512 of a chroma sample
    const int first = position >= 0 ? position / 512 : -((-position + 511) / 512);
    const int quarter = (position - first * 512) / 128;
    return Tap{first, 4 - quarter};
}

// How a line's chroma is spread across: for pixels 2i and 2i + 1 the samples i + first and the
// next, with weights of 32 in all; a plane at full width takes its sample times 32.
struct Across {
    bool half = true;
    int evenFirst = 0;
    int16_t evenWeight = 0;
    int16_t evenNext = 0;
    int oddFirst = 0;
    int16_t oddWeight = 0;
    int16_t oddNext = 0;
};

Across AcrossOf(const YuvLayout& layout) {
    Across across;
    across.half = layout.chromaShiftX != 0;
    const Tap even = across.half ? TapOf(0, layout.chromaX) : Tap{};
    const Tap odd = across.half ? TapOf(1, layout.chromaX) : Tap{};
    across.evenFirst = even.first;
    across.evenWeight = static_cast<int16_t>(even.weight * kAcross);
    across.evenNext = static_cast<int16_t>((4 - even.weight) * kAcross);
    across.oddFirst = odd.first;
    across.oddWeight = static_cast<int16_t>(odd.weight * kAcross);
    across.oddNext = static_cast<int16_t>((4 - odd.weight) * kAcross);
    return across;
}

#ifdef STILLPICK_YUV_SIMD
// The line down with AVX2, 16 samples at a time; returns the first sample left over.
__attribute__((target("avx2"))) int ChromaDown32(const uint8_t* above, const uint8_t* below,
                                                 int weightAbove, int count, int16_t* down) {
    const __m256i a = _mm256_set1_epi16(static_cast<int16_t>(weightAbove));
    const __m256i b = _mm256_set1_epi16(static_cast<int16_t>(4 - weightAbove));
    const __m256i centre = _mm256_set1_epi16(512);
    int i = 0;
    for (; i + 16 <= count; i += 16) {
        const __m256i up =
            _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(above + i)));
        const __m256i low =
            _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(below + i)));
        const __m256i sum = _mm256_add_epi16(_mm256_mullo_epi16(up, a), _mm256_mullo_epi16(low, b));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(down + i), _mm256_sub_epi16(sum, centre));
    }
    return i;
}
#endif

// Down: the chroma line four times, centred on zero, from the two lines of the plane weighted,
// samples [from, count).
void ChromaDown(const uint8_t* above, const uint8_t* below, int weightAbove, int from, int count,
                int16_t* down) {
    for (int i = from; i < count; ++i) {
        down[i] = static_cast<int16_t>(above[i] * weightAbove + below[i] * (4 - weightAbove) - 512);
    }
}

// Pixel x's chroma, 128 times its value, from the line down (edges copied on both sides).
inline int16_t ChromaAt(const int16_t* down, const Across& across, int x) {
    if (!across.half) {
        return static_cast<int16_t>(down[x] * 4 * kAcross);
    }
    const int pair = x >> 1;
    if ((x & 1) == 0) {
        return static_cast<int16_t>(down[pair + across.evenFirst] * across.evenWeight +
                                    down[pair + across.evenFirst + 1] * across.evenNext);
    }
    return static_cast<int16_t>(down[pair + across.oddFirst] * across.oddWeight +
                                down[pair + across.oddFirst + 1] * across.oddNext);
}

inline uint8_t Level(int sum) {
    return static_cast<uint8_t>(std::clamp(sum >> kLevelBits, 0, 255));
}

void MatrixPixels(const uint8_t* luma, const int16_t* u, const int16_t* v, const Across& across,
                  const FixedMatrix& m, int from, int to, uint8_t* out) {
    for (int x = from; x < to; ++x) {
        const int16_t y = RoundedHigh(static_cast<int16_t>(luma[x] << kLumaShift), m.luma);
        const int16_t cu = ChromaAt(u, across, x);
        const int16_t cv = ChromaAt(v, across, x);
        // In 16 bits, as the vectors add.
        const auto sum = [](int a, int b, int c) { return static_cast<int16_t>(a + b + c); };
        out[3 * x] = Level(sum(y, RoundedHigh(cu, m.bu), m.offset));
        out[3 * x + 1] = Level(
            static_cast<int16_t>(sum(y, RoundedHigh(cu, m.gu), RoundedHigh(cv, m.gv)) + m.offset));
        out[3 * x + 2] = Level(sum(y, RoundedHigh(cv, m.rv), m.offset));
    }
}

#ifdef STILLPICK_YUV_SIMD

// Byte masks that interleave 16 blue, 16 green and 16 red levels into 48 bytes of pixels.
struct Interleave {
    std::array<std::array<std::array<int8_t, 16>, 3>, 3> masks{};  // [output][channel]
    Interleave() {
        for (int k = 0; k < 48; ++k) {
            for (int channel = 0; channel < 3; ++channel) {
                masks[k / 16][channel][k % 16] =
                    static_cast<int8_t>(k % 3 == channel ? k / 3 : -128);
            }
        }
    }
};

// The chroma of 16 pixels from x on.
__attribute__((target("ssse3"))) inline void ChromaVectors(const int16_t* down,
                                                           const Across& across, int x,
                                                           __m128i& first, __m128i& second) {
    if (!across.half) {
        const __m128i scale = _mm_set1_epi16(4 * kAcross);
        first = _mm_mullo_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(down + x)), scale);
        second =
            _mm_mullo_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(down + x + 8)), scale);
        return;
    }
    const int pair = x >> 1;
    const auto load = [&](int offset) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(down + pair + offset));
    };
    const __m128i even =
        _mm_add_epi16(_mm_mullo_epi16(load(across.evenFirst), _mm_set1_epi16(across.evenWeight)),
                      _mm_mullo_epi16(load(across.evenFirst + 1), _mm_set1_epi16(across.evenNext)));
    const __m128i odd =
        _mm_add_epi16(_mm_mullo_epi16(load(across.oddFirst), _mm_set1_epi16(across.oddWeight)),
                      _mm_mullo_epi16(load(across.oddFirst + 1), _mm_set1_epi16(across.oddNext)));
    first = _mm_unpacklo_epi16(even, odd);
    second = _mm_unpackhi_epi16(even, odd);
}

// Returns the first pixel left over.
__attribute__((target("ssse3"))) int MatrixVectors(const uint8_t* luma, const int16_t* u,
                                                   const int16_t* v, const Across& across,
                                                   const FixedMatrix& m, int width, uint8_t* out) {
    static const Interleave interleave;
    const auto mask = [&](int output, int channel) {
        return _mm_loadu_si128(
            reinterpret_cast<const __m128i*>(interleave.masks[output][channel].data()));
    };
    const __m128i masks[3][3] = {{mask(0, 0), mask(0, 1), mask(0, 2)},
                                 {mask(1, 0), mask(1, 1), mask(1, 2)},
                                 {mask(2, 0), mask(2, 1), mask(2, 2)}};
    const __m128i yFactor = _mm_set1_epi16(m.luma);
    const __m128i bu = _mm_set1_epi16(m.bu);
    const __m128i gu = _mm_set1_epi16(m.gu);
    const __m128i gv = _mm_set1_epi16(m.gv);
    const __m128i rv = _mm_set1_epi16(m.rv);
    const __m128i offset = _mm_set1_epi16(m.offset);
    const __m128i zero = _mm_setzero_si128();
    // The last pair's chroma reads one sample past it: the line down has a copy there.
    int x = 0;
    for (; x + 16 <= width; x += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(luma + x));
        const __m128i y0 =
            _mm_mulhrs_epi16(_mm_slli_epi16(_mm_unpacklo_epi8(bytes, zero), kLumaShift), yFactor);
        const __m128i y1 =
            _mm_mulhrs_epi16(_mm_slli_epi16(_mm_unpackhi_epi8(bytes, zero), kLumaShift), yFactor);
        __m128i u0;
        __m128i u1;
        __m128i v0;
        __m128i v1;
        ChromaVectors(u, across, x, u0, u1);
        ChromaVectors(v, across, x, v0, v1);
        const auto level = [&](__m128i sum0, __m128i sum1) {
            return _mm_packus_epi16(_mm_srai_epi16(_mm_add_epi16(sum0, offset), kLevelBits),
                                    _mm_srai_epi16(_mm_add_epi16(sum1, offset), kLevelBits));
        };
        const __m128i blue = level(_mm_add_epi16(y0, _mm_mulhrs_epi16(u0, bu)),
                                   _mm_add_epi16(y1, _mm_mulhrs_epi16(u1, bu)));
        const __m128i green = level(
            _mm_add_epi16(_mm_add_epi16(y0, _mm_mulhrs_epi16(u0, gu)), _mm_mulhrs_epi16(v0, gv)),
            _mm_add_epi16(_mm_add_epi16(y1, _mm_mulhrs_epi16(u1, gu)), _mm_mulhrs_epi16(v1, gv)));
        const __m128i red = level(_mm_add_epi16(y0, _mm_mulhrs_epi16(v0, rv)),
                                  _mm_add_epi16(y1, _mm_mulhrs_epi16(v1, rv)));
        for (int output = 0; output < 3; ++output) {
            const __m128i pixels =
                _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(blue, masks[output][0]),
                                          _mm_shuffle_epi8(green, masks[output][1])),
                             _mm_shuffle_epi8(red, masks[output][2]));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 3 * x + 16 * output), pixels);
        }
    }
    return x;
}

// 16 samples from `from` on weighted with the next ones.
__attribute__((target("avx2"))) inline __m256i Weighted32(const int16_t* from, int16_t weight,
                                                          int16_t next) {
    return _mm256_add_epi16(
        _mm256_mullo_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(from)),
                           _mm256_set1_epi16(weight)),
        _mm256_mullo_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + 1)),
                           _mm256_set1_epi16(next)));
}

// Two sums of 16 pixels as 32 levels, in the order of the pixels.
__attribute__((target("avx2"))) inline __m256i Levels32(__m256i first, __m256i second,
                                                        __m256i offset) {
    return _mm256_packus_epi16(_mm256_srai_epi16(_mm256_add_epi16(first, offset), kLevelBits),
                               _mm256_srai_epi16(_mm256_add_epi16(second, offset), kLevelBits));
}

// One of the three 16-byte parts of each lane's 16 pixels, blue-green-red.
__attribute__((target("avx2"))) inline __m256i Interleaved32(__m256i blue, __m256i green,
                                                             __m256i red, const __m256i* masks) {
    return _mm256_or_si256(
        _mm256_or_si256(_mm256_shuffle_epi8(blue, masks[0]), _mm256_shuffle_epi8(green, masks[1])),
        _mm256_shuffle_epi8(red, masks[2]));
}

// The chroma of 32 pixels from x on, in the order of the luma's halves of each 128-bit lane:
// pixels 0-7 and 16-23 in `first`, 8-15 and 24-31 in `second`.
__attribute__((target("avx2"))) inline void ChromaVectors32(const int16_t* down,
                                                            const Across& across, int x,
                                                            __m256i& first, __m256i& second) {
    if (!across.half) {
        const __m256i scale = _mm256_set1_epi16(4 * kAcross);
        const __m256i low = _mm256_mullo_epi16(
            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(down + x)), scale);
        const __m256i high = _mm256_mullo_epi16(
            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(down + x + 16)), scale);
        first = _mm256_permute2x128_si256(low, high, 0x20);
        second = _mm256_permute2x128_si256(low, high, 0x31);
        return;
    }
    const int16_t* pair = down + (x >> 1);
    const __m256i even = Weighted32(pair + across.evenFirst, across.evenWeight, across.evenNext);
    const __m256i odd = Weighted32(pair + across.oddFirst, across.oddWeight, across.oddNext);
    first = _mm256_unpacklo_epi16(even, odd);
    second = _mm256_unpackhi_epi16(even, odd);
}

// MatrixVectors with AVX2, 32 pixels at a time.
__attribute__((target("avx2"))) int MatrixVectors32(const uint8_t* luma, const int16_t* u,
                                                    const int16_t* v, const Across& across,
                                                    const FixedMatrix& m, int width, uint8_t* out) {
    static const Interleave interleave;
    __m256i masks[3][3];
    for (int output = 0; output < 3; ++output) {
        for (int channel = 0; channel < 3; ++channel) {
            masks[output][channel] = _mm256_broadcastsi128_si256(_mm_loadu_si128(
                reinterpret_cast<const __m128i*>(interleave.masks[output][channel].data())));
        }
    }
    const __m256i yFactor = _mm256_set1_epi16(m.luma);
    const __m256i bu = _mm256_set1_epi16(m.bu);
    const __m256i gu = _mm256_set1_epi16(m.gu);
    const __m256i gv = _mm256_set1_epi16(m.gv);
    const __m256i rv = _mm256_set1_epi16(m.rv);
    const __m256i offset = _mm256_set1_epi16(m.offset);
    const __m256i zero = _mm256_setzero_si256();
    int x = 0;
    for (; x + 32 <= width; x += 32) {
        const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(luma + x));
        const __m256i y0 = _mm256_mulhrs_epi16(
            _mm256_slli_epi16(_mm256_unpacklo_epi8(bytes, zero), kLumaShift), yFactor);
        const __m256i y1 = _mm256_mulhrs_epi16(
            _mm256_slli_epi16(_mm256_unpackhi_epi8(bytes, zero), kLumaShift), yFactor);
        __m256i u0;
        __m256i u1;
        __m256i v0;
        __m256i v1;
        ChromaVectors32(u, across, x, u0, u1);
        ChromaVectors32(v, across, x, v0, v1);
        const __m256i blue = Levels32(_mm256_add_epi16(y0, _mm256_mulhrs_epi16(u0, bu)),
                                      _mm256_add_epi16(y1, _mm256_mulhrs_epi16(u1, bu)), offset);
        const __m256i green =
            Levels32(_mm256_add_epi16(_mm256_add_epi16(y0, _mm256_mulhrs_epi16(u0, gu)),
                                      _mm256_mulhrs_epi16(v0, gv)),
                     _mm256_add_epi16(_mm256_add_epi16(y1, _mm256_mulhrs_epi16(u1, gu)),
                                      _mm256_mulhrs_epi16(v1, gv)),
                     offset);
        const __m256i red = Levels32(_mm256_add_epi16(y0, _mm256_mulhrs_epi16(v0, rv)),
                                     _mm256_add_epi16(y1, _mm256_mulhrs_epi16(v1, rv)), offset);
        // Each lane interleaves its 16 pixels into 48 bytes; the lanes are then put in order.
        const __m256i first = Interleaved32(blue, green, red, masks[0]);
        const __m256i second = Interleaved32(blue, green, red, masks[1]);
        const __m256i third = Interleaved32(blue, green, red, masks[2]);
        auto* to = reinterpret_cast<__m256i*>(out + 3 * x);
        _mm256_storeu_si256(to, _mm256_permute2x128_si256(first, second, 0x20));
        _mm256_storeu_si256(to + 1, _mm256_permute2x128_si256(third, first, 0x30));
        _mm256_storeu_si256(to + 2, _mm256_permute2x128_si256(second, third, 0x31));
    }
    return x;
}

#endif

}  // namespace

std::optional<std::pair<double, double>> MatrixFactors(int avColourSpace) {
    switch (avColourSpace) {
        case AVCOL_SPC_BT470BG:
        case AVCOL_SPC_SMPTE170M:
            return std::pair{0.299, 0.114};
        case AVCOL_SPC_BT709:
            return std::pair{0.2126, 0.0722};
        case AVCOL_SPC_BT2020_NCL:
            return std::pair{0.2627, 0.0593};
        case AVCOL_SPC_SMPTE240M:
            return std::pair{0.212, 0.087};
        case AVCOL_SPC_FCC:
            return std::pair{0.30, 0.11};
        default:
            return std::nullopt;
    }
}

void ConvertYuvLines(const uint8_t* const data[3], const int linesize[3], int width, int height,
                     const YuvLayout& layout, int top, int bottom, cv::Mat& picture,
                     YuvInstructions instructions) {
    const FixedMatrix matrix = MakeMatrix(layout);
    const Across across = AcrossOf(layout);
    const int chromaWidth = (width + (1 << layout.chromaShiftX) - 1) >> layout.chromaShiftX;
    const int chromaHeight = (height + (1 << layout.chromaShiftY) - 1) >> layout.chromaShiftY;
    // Each line down with a copy of its edge samples before and after it, and room for the
    // vectors' reads past the end.
    constexpr int kMargin = 24;
    std::vector<int16_t> lines(static_cast<std::size_t>(chromaWidth + 2 * kMargin) * 2);
    int16_t* u = lines.data() + kMargin;
    int16_t* v = u + chromaWidth + 2 * kMargin;
    const auto row = [&](int plane, int index) {
        return data[plane] + static_cast<std::ptrdiff_t>(linesize[plane]) * index;
    };
#ifdef STILLPICK_YUV_SIMD
    const bool avx2 = instructions == YuvInstructions::Best && __builtin_cpu_supports("avx2");
    const bool ssse3 =
        !avx2 && instructions != YuvInstructions::Plain && __builtin_cpu_supports("ssse3");
#else
    static_cast<void>(instructions);
#endif
    for (int y = std::max(0, top); y < std::min(bottom, height); ++y) {
        const Tap down = layout.chromaShiftY != 0 ? TapOf(y, layout.chromaY) : Tap{y, 4};
        const int above = std::clamp(down.first, 0, chromaHeight - 1);
        const int below = std::clamp(down.first + 1, 0, chromaHeight - 1);
        for (const auto& [plane, line] : {std::pair{1, u}, std::pair{2, v}}) {
            int done = 0;
#ifdef STILLPICK_YUV_SIMD
            if (avx2) {
                done = ChromaDown32(row(plane, above), row(plane, below), down.weight, chromaWidth,
                                    line);
            }
#endif
            ChromaDown(row(plane, above), row(plane, below), down.weight, done, chromaWidth, line);
            std::fill(line - kMargin, line, line[0]);
            std::fill(line + chromaWidth, line + chromaWidth + kMargin, line[chromaWidth - 1]);
        }
        uint8_t* out = picture.ptr<uint8_t>(y);
        int from = 0;
#ifdef STILLPICK_YUV_SIMD
        if (avx2) {
            from = MatrixVectors32(row(0, y), u, v, across, matrix, width, out);
        } else if (ssse3) {
            from = MatrixVectors(row(0, y), u, v, across, matrix, width, out);
        }
#endif
        MatrixPixels(row(0, y), u, v, across, matrix, from, width, out);
    }
}
