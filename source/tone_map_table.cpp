// The tonemap filter run once on a line of grey levels gives its curve; coloured samples run
// beside them check that the desaturation and the scaling of each pixel are the filter's own.
#include "source/tone_map_table.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/frame.h>
#include <libavutil/opt.h>
#include <libavutil/pixfmt.h>
}

namespace {

// A key is the top 15 bits of a positive float: its exponent and the first 6 bits of its mantissa.
// Keys therefore rise with the value, with 64 steps to each power of two: 1.0 has key 127 * 64 =
// 8128. The first key is 6784 and the last 8640, so the table has 1857 grey levels. Sampling and
// both forms of the lookup rest on this layout, so the shift and the end keys must stay in step
// with them.
constexpr int kKeyShift = 17;                                     // 6 bits of the mantissa kept
constexpr uint32_t kFirstKey = (127u - 21u) << (23 - kKeyShift);  // 2^-21
constexpr uint32_t kLastKey = (127u + 8u) << (23 - kKeyShift);    // 2^8
constexpr int kGreys = static_cast<int>(kLastKey - kFirstKey) + 1;

// Puts the key back in place with the 17 lower mantissa bits zero, which gives the smallest float
// having that key: 8128 gives 1.0 and 8129 gives 1.015625.
float FloatOfKey(uint32_t key) {
    return std::bit_cast<float>(key << kKeyShift);
}

// Linear red, green and blue of every brightness and saturation the check covers.
std::vector<std::array<float, 3>> ColouredSamples() {
    std::vector<std::array<float, 3>> samples;
    const std::array<std::array<float, 3>, 7> hues{{{1.0f, 0.0f, 0.0f},
                                                    {0.0f, 1.0f, 0.0f},
                                                    {0.0f, 0.0f, 1.0f},
                                                    {1.0f, 0.8f, 0.1f},
                                                    {0.2f, 0.5f, 1.0f},
                                                    {0.9f, 0.2f, 0.6f},
                                                    {0.05f, 0.3f, 0.2f}}};
    // Eight levels times seven hues make 56 samples. Their brightest channels run from 0.0006 to
    // 60, inside the table's range, so the check exercises the interpolation and not the clamping
    // at the ends.
    for (const float level : {0.002f, 0.05f, 0.3f, 0.8f, 1.5f, 3.0f, 12.0f, 60.0f}) {
        for (const auto& hue : hues) {
            samples.push_back({hue[0] * level, hue[1] * level, hue[2] * level});
        }
    }
    return samples;
}

// FFmpeg's luma factors of the matrix its filter reads, zero for the others as in its table.
std::array<float, 3> LumaFactors(int colourSpace) {
    switch (colourSpace) {
        case AVCOL_SPC_FCC:
            return {0.30f, 0.59f, 0.11f};
        case AVCOL_SPC_BT470BG:
        case AVCOL_SPC_SMPTE170M:
            return {0.299f, 0.587f, 0.114f};
        case AVCOL_SPC_BT709:
            return {0.2126f, 0.7152f, 0.0722f};
        case AVCOL_SPC_SMPTE240M:
            return {0.212f, 0.701f, 0.087f};
        case AVCOL_SPC_BT2020_NCL:
        case AVCOL_SPC_BT2020_CL:
            return {0.2627f, 0.6780f, 0.0593f};
        // Zero factors go with a desaturation of 0, in which case ApplyTo never reads them.
        default:
            return {0.0f, 0.0f, 0.0f};
    }
}

// The planes of a gbrpf32le frame: green, blue, red.
float* Plane(AVFrame& frame, int channel, int line) {
    static constexpr int kPlaneOf[3] = {2, 0, 1};  // red, green, blue
    // The line size counts bytes, so the offset is added to the byte pointer before the cast to
    // float.
    return reinterpret_cast<float*>(frame.data[kPlaneOf[channel]] +
                                    static_cast<std::ptrdiff_t>(frame.linesize[kPlaneOf[channel]]) *
                                        line);
}

// `probe` through the tonemap filter with `options` into `mapped`; the filter's desaturation
// after it, which it turns off for a matrix it does not know.
bool RunFilter(AVFrame& probe, const std::string& options, AVFrame* mapped, double& desat) {
    AVFilterGraph* graph = avfilter_graph_alloc();
    if (graph == nullptr) {
        return false;
    }
    // The probe is a single line, which leaves nothing to share between threads.
    graph->nb_threads = 1;
    AVFilterContext* source = nullptr;
    AVFilterContext* tonemap = nullptr;
    AVFilterContext* sink = nullptr;
    // The buffer source is told the size, format and pixel aspect that Sample gives the probe; the
    // two places have to agree.
    const std::string size =
        "video_size=" + std::to_string(probe.width) + "x" + std::to_string(probe.height) +
        ":pix_fmt=" + std::to_string(AV_PIX_FMT_GBRPF32LE) + ":time_base=1/25:pixel_aspect=1/1";
    // The chain stops at the first step that fails, and the graph, which owns the filters created
    // so far, is still freed below.
    bool done = avfilter_graph_create_filter(&source, avfilter_get_by_name("buffer"), "in",
                                             size.c_str(), nullptr, graph) >= 0 &&
                avfilter_graph_create_filter(&tonemap, avfilter_get_by_name("tonemap"), "tonemap",
                                             options.c_str(), nullptr, graph) >= 0 &&
                avfilter_graph_create_filter(&sink, avfilter_get_by_name("buffersink"), "out",
                                             nullptr, nullptr, graph) >= 0 &&
                avfilter_link(source, 0, tonemap, 0) >= 0 &&
                avfilter_link(tonemap, 0, sink, 0) >= 0 &&
                avfilter_graph_config(graph, nullptr) >= 0;
    // KEEP_REF leaves the probe with the caller; without it the source would take over the
    // reference and reset the frame, and Sample still compares the probe's width afterwards.
    // `desat` is read last, because the filter may change it while handling the frame, and before
    // the graph is freed, because it lives in the filter's private data.
    done = done && av_buffersrc_add_frame_flags(source, &probe, AV_BUFFERSRC_FLAG_KEEP_REF) >= 0 &&
           av_buffersink_get_frame(sink, mapped) >= 0 &&
           av_opt_get_double(tonemap->priv, "desat", 0, &desat) >= 0;
    avfilter_graph_free(&graph);
    return done;
}

}  // namespace

std::optional<ToneMapTable> ToneMapTable::Sample(const AVFrame& like, const std::string& options) {
    const std::vector<std::array<float, 3>> coloured = ColouredSamples();
    AVFrame* probe = av_frame_alloc();
    AVFrame* mapped = av_frame_alloc();
    std::optional<ToneMapTable> table;
    // The properties are copied first, since they carry the tags and side data the filter reads;
    // the timestamp and aspect ratio that come along are then replaced to suit the probe's own
    // graph.
    if (probe != nullptr && mapped != nullptr && av_frame_copy_props(probe, &like) >= 0) {
        probe->format = AV_PIX_FMT_GBRPF32LE;
        probe->width = kGreys + static_cast<int>(coloured.size());
        probe->height = 1;
        probe->pts = 0;
        probe->sample_aspect_ratio = AVRational{1, 1};
        double desat = 0.0;
        if (av_frame_get_buffer(probe, 0) >= 0) {
            for (int i = 0; i < probe->width; ++i) {
                for (int channel = 0; channel < 3; ++channel) {
                    // A grey has the same value in all three channels. The luma factors of each
                    // known matrix add up to 1, so desaturation leaves a grey as it was, and what
                    // the filter returns shows the curve alone.
                    Plane(*probe, channel, 0)[i] =
                        i < kGreys ? FloatOfKey(kFirstKey + static_cast<uint32_t>(i))
                                   : coloured[static_cast<std::size_t>(i - kGreys)]
                                             [static_cast<std::size_t>(channel)];
                }
            }
            // The width is compared before anything is read from `mapped`, as the loops below
            // index it up to the probe's width of 1857 + 56 = 1913.
            if (RunFilter(*probe, options, mapped, desat) && mapped->width == probe->width) {
                table.emplace();
                table->m_desat = static_cast<float>(desat);
                table->m_luma = LumaFactors(like.colorspace);
                for (int i = 0; i < kGreys; ++i) {
                    // One channel is enough for a grey, and the lowest level is 2^-21, so the
                    // divisor is never zero.
                    table->m_gain.push_back(Plane(*mapped, 1, 0)[i] /
                                            FloatOfKey(kFirstKey + static_cast<uint32_t>(i)));
                }
                // The lookup reads entry index + 1 as well. At 2^8 the index is 1856, so entry
                // 1857 has to exist.
                table->m_gain.push_back(table->m_gain.back());
            }
        }
        // The coloured samples as the table makes them, against the filter.
        for (std::size_t i = 0; table && i < coloured.size(); ++i) {
            auto rgb = coloured[i];
            table->ApplyTo(rgb[0], rgb[1], rgb[2]);
            for (int channel = 0; channel < 3; ++channel) {
                const float filtered = Plane(*mapped, channel, 0)[kGreys + static_cast<int>(i)];
                // The tolerance is 0.001 up to a level of 1 and a thousandth of the level above
                // it, so 0.004 at 4. Written as a negated comparison, it also rejects the table
                // when either side is NaN.
                if (!(std::abs(rgb[static_cast<std::size_t>(channel)] - filtered) <=
                      1e-3f * std::max(1.0f, std::abs(filtered)))) {
                    // The break leaves only the loop over channels; the outer loop ends because
                    // its condition tests `table` before ApplyTo is called again.
                    table.reset();
                    break;
                }
            }
        }
    }
    // Reached on success and failure alike; av_frame_free accepts a frame that was never
    // allocated.
    av_frame_free(&probe);
    av_frame_free(&mapped);
    return table;
}

void ToneMapTable::ApplyTo(float& red, float& green, float& blue) const {
    // As the filter: desaturate what is brighter than `desat`, then scale the three by the
    // curve of the brightest.
    if (m_desat > 0.0f) {
        const float luma = m_luma[0] * red + m_luma[1] * green + m_luma[2] * blue;
        // The share of grey to mix in. With `desat` 2 and a luma of 3 it is 1/3, and a red of 6
        // becomes 6 * 2/3 + 3 * 1/3 = 5. Below the threshold the numerator is held at 1e-6, so the
        // share is tiny rather than zero; the same floor keeps the divisor above zero for black.
        const float over = std::max(luma - m_desat, 1e-6f) / std::max(luma, 1e-6f);
        red = red * (1 - over) + luma * over;
        green = green * (1 - over) + luma * over;
        blue = blue * (1 - over) + luma * over;
    }
    // Outside the table its ends (the last gain is there twice).
    const float brightest = std::clamp(std::max(std::max(red, green), std::max(blue, 1e-6f)),
                                       FloatOfKey(kFirstKey), FloatOfKey(kLastKey));
    // The float's own bits serve as the index, without a logarithm. For 1.0078125 the key is 8128
    // and the index 1344; the lower 17 bits hold 65536, so `within` is 0.5 and the gain lies
    // halfway between those for 1.0 and 1.015625.
    const uint32_t bits = std::bit_cast<uint32_t>(brightest);
    const std::size_t index = (bits >> kKeyShift) - kFirstKey;
    const float within =
        static_cast<float>(bits & ((1u << kKeyShift) - 1)) * (1.0f / (1u << kKeyShift));
    const float gain = m_gain[index] + (m_gain[index + 1] - m_gain[index]) * within;
    // Only the value looked up was clamped, not the channels: a brightest channel of 512 is
    // multiplied by the gain of 256. One gain for all three keeps their ratios.
    red *= gain;
    green *= gain;
    blue *= gain;
}

namespace {

#if defined(__x86_64__) || defined(__i386__)
// ApplyTo for 8 pixels at a time with AVX2; returns the first pixel left over.
__attribute__((target("avx2,fma"))) int ApplyVectors(float* red, float* green, float* blue,
                                                     int width, const float* gains, float desat,
                                                     const std::array<float, 3>& factors) {
    // The steps and constants mirror ApplyTo, and a change to one must be made in the other, since
    // Sample checks only ApplyTo against the filter.
    const __m256 low = _mm256_set1_ps(FloatOfKey(kFirstKey));
    const __m256 high = _mm256_set1_ps(FloatOfKey(kLastKey));
    const __m256 tiny = _mm256_set1_ps(1e-6f);
    const __m256 one = _mm256_set1_ps(1.0f);
    const __m256 threshold = _mm256_set1_ps(desat);
    const __m256 cr = _mm256_set1_ps(factors[0]);
    const __m256 cg = _mm256_set1_ps(factors[1]);
    const __m256 cb = _mm256_set1_ps(factors[2]);
    const __m256i first = _mm256_set1_epi32(static_cast<int>(kFirstKey));
    const __m256i fraction = _mm256_set1_epi32((1 << kKeyShift) - 1);
    const __m256 step = _mm256_set1_ps(1.0f / (1u << kKeyShift));
    int x = 0;
    for (; x + 8 <= width; x += 8) {
        __m256 r = _mm256_loadu_ps(red + x);
        __m256 g = _mm256_loadu_ps(green + x);
        __m256 b = _mm256_loadu_ps(blue + x);
        if (desat > 0.0f) {
            const __m256 luma = _mm256_add_ps(
                _mm256_add_ps(_mm256_mul_ps(cr, r), _mm256_mul_ps(cg, g)), _mm256_mul_ps(cb, b));
            const __m256 over = _mm256_div_ps(_mm256_max_ps(_mm256_sub_ps(luma, threshold), tiny),
                                              _mm256_max_ps(luma, tiny));
            const __m256 keep = _mm256_sub_ps(one, over);
            const __m256 grey = _mm256_mul_ps(luma, over);
            r = _mm256_add_ps(_mm256_mul_ps(r, keep), grey);
            g = _mm256_add_ps(_mm256_mul_ps(g, keep), grey);
            b = _mm256_add_ps(_mm256_mul_ps(b, keep), grey);
        }
        // The order of the operands matters: the AVX maximum returns its second operand when
        // either is NaN, so a NaN channel gives way to a number here, and the index stays between
        // 0 and 1856 for the gathers.
        const __m256 brightest = _mm256_min_ps(
            _mm256_max_ps(_mm256_max_ps(_mm256_max_ps(r, g), _mm256_max_ps(b, tiny)), low), high);
        const __m256i bits = _mm256_castps_si256(brightest);
        const __m256i index = _mm256_sub_epi32(_mm256_srli_epi32(bits, kKeyShift), first);
        const __m256 within =
            _mm256_mul_ps(_mm256_cvtepi32_ps(_mm256_and_si256(bits, fraction)), step);
        // Index times 4 bytes picks eight gains at once; starting one float later fetches each
        // one's upper neighbour, for which the last gain is stored twice.
        const __m256 before = _mm256_i32gather_ps(gains, index, 4);
        const __m256 after = _mm256_i32gather_ps(gains + 1, index, 4);
        const __m256 gain =
            _mm256_add_ps(before, _mm256_mul_ps(_mm256_sub_ps(after, before), within));
        _mm256_storeu_ps(red + x, _mm256_mul_ps(r, gain));
        _mm256_storeu_ps(green + x, _mm256_mul_ps(g, gain));
        _mm256_storeu_ps(blue + x, _mm256_mul_ps(b, gain));
    }
    // A multiple of 8: for a width of 20 it is 16, leaving four pixels, and for a width under 8 it
    // is 0.
    return x;
}
#endif

}  // namespace

// Needs a table filled by Sample, as a default one has no gains to look up, and a frame whose
// planes may be written to.
void ToneMapTable::Apply(AVFrame& frame) const {
#if defined(__x86_64__) || defined(__i386__)
    // ApplyVectors is compiled for AVX2 and FMA whatever the rest of the program targets, so it
    // may be called only once the processor has been found to have both.
    const bool avx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
#endif
    for (int line = 0; line < frame.height; ++line) {
        float* red = Plane(frame, 0, line);
        float* green = Plane(frame, 1, line);
        float* blue = Plane(frame, 2, line);
        int x = 0;
#if defined(__x86_64__) || defined(__i386__)
        if (avx2) {
            x = ApplyVectors(red, green, blue, frame.width, m_gain.data(), m_desat, m_luma);
        }
#endif
        // Finishes what the vectors left over, or does the whole line when `x` is still 0.
        for (; x < frame.width; ++x) {
            ApplyTo(red[x], green[x], blue[x]);
        }
    }
}
