// TIFF images encoded through libtiff.
#pragma once

#include <optional>
#include <vector>

#include <opencv2/core.hpp>

// The picture (8 or 16 bits a channel: grey or blue-green-red) as the bytes of a TIFF of the same
// depth, red-green-blue with BT.709's (sRGB's) primaries and white point, deflate-compressed for
// speed (level 1, each sample predicted from the one before); nothing when the encoder refuses it.
std::optional<std::vector<unsigned char>> EncodeTiff(const cv::Mat& picture);
