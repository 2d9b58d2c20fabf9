// PNG images encoded through libspng.
#pragma once

#include <optional>
#include <vector>

#include <opencv2/core.hpp>

// The picture (8 or 16 bits a channel: grey, blue-green-red, or with alpha) as the bytes of a
// PNG of the same depth and channels, compressed for speed (zlib level 1, run-length matching,
// each row predicted from the one above); nothing when the encoder refuses it.
std::optional<std::vector<unsigned char>> EncodePng(const cv::Mat& picture);
