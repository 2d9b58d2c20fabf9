// WebP images encoded through libwebp.
#pragma once

#include <optional>
#include <vector>

#include <opencv2/core.hpp>

// The picture (8 bits a channel: grey, blue-green-red, or with alpha) as the bytes of a WebP at
// `quality` (1 to 99 lossy, 100 lossless); nothing when the encoder refuses it (a side beyond
// 16383 pixels among others).
std::optional<std::vector<unsigned char>> EncodeWebp(const cv::Mat& picture, int quality);
