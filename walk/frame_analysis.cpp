// Measures of a frame's grey copy.
#include "walk/frame_analysis.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include <opencv2/imgproc.hpp>

cv::Size AnalysisSize(int width, int height) {
    constexpr int kLongSide = 256;
    width = std::max(width, 1);
    height = std::max(height, 1);
    const int longer = std::max(width, height);
    if (longer <= kLongSide) {
        return {width, height};
    }
    return {
        std::max(1, static_cast<int>(std::lround(static_cast<double>(width) * kLongSide / longer))),
        std::max(1,
                 static_cast<int>(std::lround(static_cast<double>(height) * kLongSide / longer)))};
}

double Sharpness(const cv::Mat& grey) {
    cv::Mat laplacian;
    cv::Laplacian(grey, laplacian, CV_32F);
    cv::Scalar mean;
    cv::Scalar deviation;
    cv::meanStdDev(laplacian, mean, deviation);
    return deviation[0] * deviation[0];
}

ToneHistogram TonesOf(const cv::Mat& grey) {
    ToneHistogram tones{};
    std::array<int, 4 * 32> counts{};
    std::array<int, 4> pixels{};
    const int middleRow = grey.rows / 2;
    const int middleColumn = grey.cols / 2;
    for (int y = 0; y < grey.rows; ++y) {
        const uchar* row = grey.ptr<uchar>(y);
        const int top = y < middleRow ? 0 : 2;
        for (int x = 0; x < grey.cols; ++x) {
            const int quarter = top + (x < middleColumn ? 0 : 1);
            ++counts[static_cast<std::size_t>(quarter * 32 + (row[x] >> 3))];
            ++pixels[static_cast<std::size_t>(quarter)];
        }
    }
    for (std::size_t i = 0; i < tones.size(); ++i) {
        tones[i] = static_cast<float>(counts[i]) / static_cast<float>(std::max(1, pixels[i / 32]));
    }
    return tones;
}

double ToneDistance(const ToneHistogram& a, const ToneHistogram& b) {
    double sum = 0.0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        sum += std::abs(static_cast<double>(a[i]) - b[i]);
    }
    return std::min(1.0, sum / 2.0 / 4.0);
}

bool IsBlank(const cv::Mat& grey) {
    if (grey.empty()) {
        return true;
    }
    cv::Scalar mean;
    cv::Scalar deviation;
    cv::meanStdDev(grey, mean, deviation);
    return deviation[0] < 3.0 || (mean[0] < 24.0 && deviation[0] < 10.0);
}

uint64_t PictureHash(const cv::Mat& grey) {
    cv::Mat small;
    cv::resize(grey, small, cv::Size(9, 8), 0, 0, cv::INTER_AREA);
    uint64_t hash = 0;
    for (int y = 0; y < 8; ++y) {
        const uchar* row = small.ptr<uchar>(y);
        for (int x = 0; x < 8; ++x) {
            hash = (hash << 1) | (row[x] > row[x + 1] ? 1u : 0u);
        }
    }
    return hash;
}

int HashDistance(uint64_t a, uint64_t b) {
    return std::popcount(a ^ b);
}
