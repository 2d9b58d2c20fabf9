// FFmpeg's tone mapping of HDR at a fraction of its filter's cost: the operator's curve sampled
// from libavfilter's own tonemap filter, and applied to every pixel as the filter applies it.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

struct AVFrame;

class ToneMapTable {
public:
    // The table for frames like `like` (planar float red-green-blue in linear light, gbrpf32le,
    // with the movie's tags and side data, from which the filter takes the signal's peak),
    // sampled from the tonemap filter with `options` ("tonemap=mobius"); nothing when the filter
    // cannot be run or when, on the coloured samples, it gives what the table does not.
    static std::optional<ToneMapTable> Sample(const AVFrame& like, const std::string& options);

    // Tone-maps the planes of `frame` (gbrpf32le) in place.
    void Apply(AVFrame& frame) const;

private:
    void ApplyTo(float& red, float& green, float& blue) const;

    // The gain T(s) / s of the operator's curve T at the floats s from 2^-21 to 2^8 whose bits
    // are (kFirstKey + index) << kKeyShift: 64 a power of two, between which it is linear; the
    // last twice.
    std::vector<float> m_gain;
    // The filter's desaturation (0: none) and the luma's factors for red, green and blue.
    float m_desat = 0.0f;
    std::array<float, 3> m_luma{};
};
