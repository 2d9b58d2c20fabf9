// What an image file is, read from the file itself: its format by its first bytes, and its size.
#pragma once

#include <filesystem>
#include <string>

#include <opencv2/core.hpp>

namespace testing_support {

// "jpg", "png" or "webp" by the file's signature; "" for anything else or no file.
std::string ImageFormatOfFile(const std::filesystem::path& path);
// The image's width and height as decoded; 0 × 0 when it does not decode.
cv::Size ImageFileSize(const std::filesystem::path& path);

}  // namespace testing_support
