// Block means of an 8-bit plane.
#include "frame/grey_copy.h"

#include <cstdint>
#include <vector>

#include <opencv2/imgproc.hpp>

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
    // Column sums of one band of rows: below 2^32 for any band of a picture up to 2^24 rows.
    std::vector<uint32_t> sums(static_cast<std::size_t>(width));
    for (int y = 0; y < size.height; ++y) {
        const int top = static_cast<int>(static_cast<int64_t>(y) * height / size.height);
        const int bottom = static_cast<int>(static_cast<int64_t>(y + 1) * height / size.height);
        std::fill(sums.begin(), sums.end(), 0u);
        for (int row = top; row < bottom; ++row) {
            const uchar* pixels = plane.ptr<uchar>(row);
            uint32_t* sum = sums.data();
            for (int x = 0; x < width; ++x) {
                sum[x] += pixels[x];
            }
        }
        uchar* target = out.ptr<uchar>(y);
        const auto rows = static_cast<uint64_t>(bottom - top);
        for (int x = 0; x < size.width; ++x) {
            const int left = columns[static_cast<std::size_t>(x)];
            const int right = columns[static_cast<std::size_t>(x) + 1];
            uint64_t total = 0;
            for (int column = left; column < right; ++column) {
                total += sums[static_cast<std::size_t>(column)];
            }
            const uint64_t count = rows * static_cast<uint64_t>(right - left);
            target[x] = static_cast<uchar>((total + count / 2) / count);
        }
    }
    grey = out;
}
