// Block means of an 8-bit plane.
#include "frame/grey_copy.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include <opencv2/core/hal/intrin.hpp>
#include <opencv2/imgproc.hpp>

namespace {

// The sums of the columns of rows [top, bottom) of `plane` into `sums` (one a column), at most
// 257 rows.
void AddRows(const cv::Mat& plane, int top, int bottom, uint16_t* sums) {
    const int width = plane.cols;
    std::fill(sums, sums + width, uint16_t{0});
    for (int row = top; row < bottom; ++row) {
        const uchar* pixels = plane.ptr<uchar>(row);
        int x = 0;
#if CV_SIMD
        constexpr int kLanes = cv::v_uint8::nlanes;
        for (; x + kLanes <= width; x += kLanes) {
            cv::v_uint16 low;
            cv::v_uint16 high;
            cv::v_expand(cv::vx_load(pixels + x), low, high);
            cv::v_store(sums + x, cv::vx_load(sums + x) + low);
            cv::v_store(sums + x + kLanes / 2, cv::vx_load(sums + x + kLanes / 2) + high);
        }
#endif
        for (; x < width; ++x) {
            sums[x] = static_cast<uint16_t>(sums[x] + pixels[x]);
        }
    }
}

// Each output pixel of a band of `rows` rows from its columns' sums: the rounded mean of the
// columns [columns[x], columns[x + 1]).
template <typename Sum>
void Means(const Sum* sums, const std::vector<int>& columns, uint32_t rows, uchar* target) {
    for (std::size_t x = 0; x + 1 < columns.size(); ++x) {
        uint64_t total = 0;
        for (int column = columns[x]; column < columns[x + 1]; ++column) {
            total += sums[column];
        }
        const uint64_t count = uint64_t{rows} * static_cast<uint64_t>(columns[x + 1] - columns[x]);
        target[x] = static_cast<uchar>((total + count / 2) / count);
    }
}

}  // namespace

void ShrinkToGrey(const cv::Mat& plane, cv::Size size, cv::Mat& grey) {
    CV_Assert(plane.type() == CV_8UC1);
    const int width = plane.cols;
    const int height = plane.rows;
    if (size.width > width || size.height > height || size.width <= 0 || size.height <= 0) {
        cv::resize(plane, grey, size, 0, 0, cv::INTER_AREA);
        return;
    }
    cv::Mat out(size, CV_8UC1);
    std::vector<int> columns(static_cast<std::size_t>(size.width) + 1);
    for (int x = 0; x <= size.width; ++x) {
        columns[static_cast<std::size_t>(x)] =
            static_cast<int>(static_cast<int64_t>(x) * width / size.width);
    }
    // Column sums of one band of rows: in 16 bits while a band has no more than 257 rows (the
    // analysis sizes keep them far smaller), added with the processor's vector instructions.
    std::vector<uint16_t> narrow(static_cast<std::size_t>(width));
    std::vector<uint32_t> sums(static_cast<std::size_t>(width));
    for (int y = 0; y < size.height; ++y) {
        const int top = static_cast<int>(static_cast<int64_t>(y) * height / size.height);
        const int bottom = static_cast<int>(static_cast<int64_t>(y + 1) * height / size.height);
        uchar* target = out.ptr<uchar>(y);
        const auto rows = static_cast<uint32_t>(bottom - top);
        if (bottom - top <= 257) {
            AddRows(plane, top, bottom, narrow.data());
            Means(narrow.data(), columns, rows, target);
        } else {
            std::fill(sums.begin(), sums.end(), 0u);
            for (int row = top; row < bottom; ++row) {
                const uchar* pixels = plane.ptr<uchar>(row);
                for (int x = 0; x < width; ++x) {
                    sums[static_cast<std::size_t>(x)] += pixels[x];
                }
            }
            Means(sums.data(), columns, rows, target);
        }
    }
    grey = out;
}
