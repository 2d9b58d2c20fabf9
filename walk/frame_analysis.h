// Measures of what a frame shows, taken on a small grey copy of it: detail, a picture's tone
// for telling shots apart, and a perceptual hash for telling near-duplicates.
#pragma once

#include <array>
#include <cstdint>

#include <opencv2/core.hpp>

// The size of the grey copy for a frame of width × height: 256 pixels on the longer side (the
// frame's own size when smaller), the shape kept.
cv::Size AnalysisSize(int width, int height);

// The detail of a grey picture: the variance of its Laplacian. A blurred picture has less.
double Sharpness(const cv::Mat& grey);

// The share of pixels at each of 32 levels of grey in each quarter of the picture (top left, top
// right, bottom left, bottom right): where the tones lie, roughly, as well as which they are.
using ToneHistogram = std::array<float, 4 * 32>;
ToneHistogram TonesOf(const cv::Mat& grey);
// How far two pictures' tones lie apart, 0 (alike) … 1 (no level in common in any quarter): half
// the summed differences of their shares, averaged over the quarters. Motion and noise inside
// one shot move it little, a cut much, also between pictures of like tones laid out otherwise.
double ToneDistance(const ToneHistogram& a, const ToneHistogram& b);

// Whether a grey picture shows nothing: near black (its mean below 24 of 255, its deviation below
// 10), or flat (its deviation below 3 levels), as a frame between shots, a fade's end or a flash
// is.
bool IsBlank(const cv::Mat& grey);

// A 64-bit difference hash: each bit says whether a pixel of a 9 × 8 copy is brighter than its
// right neighbour. Pictures that look alike differ in few bits.
uint64_t PictureHash(const cv::Mat& grey);
// The number of bits in which two hashes differ, 0 … 64.
int HashDistance(uint64_t a, uint64_t b);
