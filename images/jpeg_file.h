// JPEG images encoded through libjpeg-turbo's TurboJPEG interface.
#pragma once

#include <optional>
#include <vector>

#include <opencv2/core.hpp>

// The picture (8 bits a channel: grey, blue-green-red, or with alpha, which JPEG leaves out) as
// the bytes of a baseline JPEG at `quality` (1 to 100), its chroma halved both ways; nothing when
// the encoder refuses it.
std::optional<std::vector<unsigned char>> EncodeJpeg(const cv::Mat& picture, int quality);
