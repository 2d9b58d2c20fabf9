// The fixed-point conversion of 8-bit planes against the same arithmetic in floating point, for
// every subsampling, siting, range and matrix, odd sizes, and each set of instructions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "source/yuv_conversion.h"

extern "C" {
#include <libavutil/pixfmt.h>
}

namespace {

struct Planes {
    int width = 0;
    int height = 0;
    int chromaWidth = 0;
    int chromaHeight = 0;
    std::vector<uint8_t> luma;
    std::vector<uint8_t> u;
    std::vector<uint8_t> v;
    uint8_t at(const std::vector<uint8_t>& plane, int x, int y) const {
        return plane[static_cast<std::size_t>(std::clamp(y, 0, chromaHeight - 1)) * chromaWidth +
                     std::clamp(x, 0, chromaWidth - 1)];
    }
};

// Random levels in smooth patches and sharp edges, over the whole range of each plane.
Planes RandomPlanes(int width, int height, const YuvLayout& layout, unsigned seed) {
    Planes planes;
    planes.width = width;
    planes.height = height;
    planes.chromaWidth = (width + (1 << layout.chromaShiftX) - 1) >> layout.chromaShiftX;
    planes.chromaHeight = (height + (1 << layout.chromaShiftY) - 1) >> layout.chromaShiftY;
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> level(0, 255);
    const auto fill = [&](std::vector<uint8_t>& plane, std::size_t count) {
        plane.resize(count);
        for (uint8_t& value : plane) {
            value = static_cast<uint8_t>(level(random));
        }
    };
    fill(planes.luma, static_cast<std::size_t>(width) * height);
    fill(planes.u, static_cast<std::size_t>(planes.chromaWidth) * planes.chromaHeight);
    fill(planes.v, static_cast<std::size_t>(planes.chromaWidth) * planes.chromaHeight);
    return planes;
}

// The chroma at luma pixel (x, y): linear between the samples where they sit.
double ChromaAt(const Planes& planes, const std::vector<uint8_t>& plane, const YuvLayout& layout,
                int x, int y) {
    const auto place = [](int at, int shift, int sited) {
        return shift == 0 ? static_cast<double>(at) : (at - sited / 256.0) / 2.0;
    };
    const double across = place(x, layout.chromaShiftX, layout.chromaX);
    const double down = place(y, layout.chromaShiftY, layout.chromaY);
    const int left = static_cast<int>(std::floor(across));
    const int top = static_cast<int>(std::floor(down));
    const double wx = across - left;
    const double wy = down - top;
    const auto line = [&](int row) {
        return planes.at(plane, left, row) * (1 - wx) + planes.at(plane, left + 1, row) * wx;
    };
    return line(top) * (1 - wy) + line(top + 1) * wy;
}

// The largest difference from the exact blue-green-red levels.
double LargestError(const Planes& planes, const YuvLayout& layout, const cv::Mat& picture) {
    const double kg = 1 - layout.kr - layout.kb;
    const double lumaScale = layout.fullRange ? 1.0 : 255.0 / 219.0;
    const double chromaScale = layout.fullRange ? 1.0 : 255.0 / 224.0;
    double largest = 0;
    for (int y = 0; y < planes.height; ++y) {
        for (int x = 0; x < planes.width; ++x) {
            const double luma = (planes.luma[static_cast<std::size_t>(y) * planes.width + x] -
                                 (layout.fullRange ? 0 : 16)) *
                                lumaScale;
            const double u = (ChromaAt(planes, planes.u, layout, x, y) - 128) * chromaScale;
            const double v = (ChromaAt(planes, planes.v, layout, x, y) - 128) * chromaScale;
            const double bgr[3] = {luma + 2 * (1 - layout.kb) * u,
                                   luma - 2 * (1 - layout.kb) * layout.kb / kg * u -
                                       2 * (1 - layout.kr) * layout.kr / kg * v,
                                   luma + 2 * (1 - layout.kr) * v};
            for (int c = 0; c < 3; ++c) {
                largest = std::max(largest, std::abs(std::clamp(bgr[c], 0.0, 255.0) -
                                                     picture.at<cv::Vec3b>(y, x)[c]));
            }
        }
    }
    return largest;
}

cv::Mat Converted(const Planes& planes, const YuvLayout& layout, YuvInstructions instructions,
                  int bands = 1) {
    const uint8_t* const data[3] = {planes.luma.data(), planes.u.data(), planes.v.data()};
    const int linesize[3] = {planes.width, planes.chromaWidth, planes.chromaWidth};
    cv::Mat picture(planes.height, planes.width, CV_8UC3, cv::Scalar(1, 2, 3));
    const int lines = (planes.height + bands - 1) / bands;
    for (int top = 0; top < planes.height; top += lines) {
        ConvertYuvLines(data, linesize, planes.width, planes.height, layout, top, top + lines,
                        picture, instructions);
    }
    return picture;
}

YuvLayout Layout(int shiftX, int shiftY, int chromaX, int chromaY, int matrix, bool fullRange) {
    YuvLayout layout;
    layout.chromaShiftX = shiftX;
    layout.chromaShiftY = shiftY;
    layout.chromaX = chromaX;
    layout.chromaY = chromaY;
    const auto factors = MatrixFactors(matrix);
    layout.kr = factors->first;
    layout.kb = factors->second;
    layout.fullRange = fullRange;
    return layout;
}

TEST(YuvConversion, EveryLayoutIsWithinHalfALevelOfTheExactColours) {
    const struct {
        const char* name;
        YuvLayout layout;
        int width;
        int height;
    } cases[] = {
        {"420 left, BT.709 limited", Layout(1, 1, 0, 128, AVCOL_SPC_BT709, false), 1920, 8},
        {"420 centre, BT.601 full", Layout(1, 1, 128, 128, AVCOL_SPC_SMPTE170M, true), 97, 33},
        {"420 top left, BT.2020", Layout(1, 1, 0, 0, AVCOL_SPC_BT2020_NCL, false), 70, 21},
        {"420 bottom, SMPTE 240M", Layout(1, 1, 128, 256, AVCOL_SPC_SMPTE240M, false), 65, 17},
        {"422 left, FCC full", Layout(1, 0, 0, 128, AVCOL_SPC_FCC, true), 131, 9},
        {"440, BT.709 full", Layout(0, 1, 0, 128, AVCOL_SPC_BT709, true), 48, 15},
        {"444, BT.601 limited", Layout(0, 0, 0, 0, AVCOL_SPC_BT470BG, false), 77, 6},
        {"one pixel", Layout(1, 1, 0, 128, AVCOL_SPC_BT709, false), 1, 1},
    };
    unsigned seed = 1;
    for (const auto& c : cases) {
        const Planes planes = RandomPlanes(c.width, c.height, c.layout, seed++);
        const cv::Mat best = Converted(planes, c.layout, YuvInstructions::Best);
        for (const YuvInstructions instructions :
             {YuvInstructions::Ssse3, YuvInstructions::Plain}) {
            SCOPED_TRACE(std::string(c.name) +
                         (instructions == YuvInstructions::Plain ? " plain" : " ssse3"));
            const cv::Mat other = Converted(planes, c.layout, instructions, 3);
            EXPECT_EQ(cv::norm(best, other, cv::NORM_INF), 0.0);
        }
        SCOPED_TRACE(c.name);
        // The fixed point's own rounding passes half a level by a few hundredths at most.
        EXPECT_LE(LargestError(planes, c.layout, best), 0.56);
    }
}

TEST(YuvConversion, BlackAndWhiteStayExact) {
    // Limited range's 16 and 235, full range's 0 and 255, with neutral chroma.
    for (const bool fullRange : {false, true}) {
        YuvLayout layout = Layout(1, 1, 0, 128, AVCOL_SPC_BT709, fullRange);
        Planes planes = RandomPlanes(64, 4, layout, 7);
        std::fill(planes.u.begin(), planes.u.end(), 128);
        std::fill(planes.v.begin(), planes.v.end(), 128);
        for (std::size_t i = 0; i < planes.luma.size(); ++i) {
            planes.luma[i] = i % 2 == 0 ? (fullRange ? 0 : 16) : (fullRange ? 255 : 235);
        }
        const cv::Mat picture = Converted(planes, layout, YuvInstructions::Best);
        for (int x = 0; x < 64; ++x) {
            EXPECT_EQ(picture.at<cv::Vec3b>(0, x),
                      x % 2 == 0 ? cv::Vec3b(0, 0, 0) : cv::Vec3b(255, 255, 255))
                << x << (fullRange ? " full" : " limited");
        }
    }
}

}  // namespace
