// What an image file is, read from the file itself: its format by its first bytes, and its size.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <opencv2/core.hpp>

namespace testing_support {

// "jpg", "png", "webp" or "tif" by the file's signature; "" for anything else or no file.
std::string ImageFormatOfFile(const std::filesystem::path& path);
// The image's width and height as decoded; 0 × 0 when it does not decode.
cv::Size ImageFileSize(const std::filesystem::path& path);

// A TIFF read by libtiff: its samples as a blue-green-red (or grey) picture of its own depth, 8
// or 16 bits, and the tags that say what they are; an empty picture when libtiff cannot read it.
struct TiffImage {
    cv::Mat picture;
    int photometric = -1;
    int compression = -1;
    std::vector<float> whitePoint;  // x, y
};
TiffImage ReadTiff(const std::filesystem::path& path);

}  // namespace testing_support
