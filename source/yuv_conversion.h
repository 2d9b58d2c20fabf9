// The conversion of 8-bit planar luma and chroma into an 8-bit blue-green-red picture with the
// frame's own matrix, range and chroma siting, exact to within half a level, at the cost of the
// fastest conversion libswscale has (whose tables are off by up to 3 levels).
#pragma once

#include <cstdint>
#include <optional>

#include <opencv2/core.hpp>

// How a frame's planes are laid out and what their values stand for.
struct YuvLayout {
    int chromaShiftX = 1;  // log2 of the chroma's subsampling across, 0 or 1
    int chromaShiftY = 1;  // and down, 0 or 1
    // Where the chroma samples sit, in 1/256 of a luma sample from the first luma sample of
    // their group (FFmpeg's avcodec_enum_to_chroma_pos): 0, 128 or 256.
    int chromaX = 0;
    int chromaY = 128;
    // The matrix's own factors: luma = kr·red + (1 - kr - kb)·green + kb·blue.
    double kr = 0.2126;
    double kb = 0.0722;
    bool fullRange = false;
};

// The matrix's factors for FFmpeg's colour space (AVColorSpace) where this conversion has them:
// BT.601, BT.709, BT.2020 (non-constant), SMPTE 240M and FCC.
std::optional<std::pair<double, double>> MatrixFactors(int avColourSpace);

// The processor's instructions the conversion uses: the best it has, or (for tests) SSSE3's or
// none, which give the same levels.
enum class YuvInstructions { Best, Ssse3, Plain };

// Converts lines [top, bottom) of a frame of `width` × `height` whose planes (luma, blue
// difference, red difference) are `data` with strides `linesize` into the same lines of
// `picture`, an 8-bit three-channel picture of the frame's size. Lines are independent, so
// that several threads may convert parts of one frame.
void ConvertYuvLines(const uint8_t* const data[3], const int linesize[3], int width, int height,
                     const YuvLayout& layout, int top, int bottom, cv::Mat& picture,
                     YuvInstructions instructions = YuvInstructions::Best);
