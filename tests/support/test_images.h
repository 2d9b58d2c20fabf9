// Image files read and written by the tests, through the libraries that the program's encoders
// use (TurboJPEG, libspng, libwebp) and, for ffmpeg's input and output, plain BMP.
#pragma once

#include <filesystem>

#include <opencv2/core.hpp>

namespace testing_support {

// How an image is read back: always as 8-bit blue-green-red, or as it is stored (grey, colour
// or with alpha; 16 bits a channel kept).
enum class ImageRead { Colour, AsStored };

// The image of a JPEG, PNG, WebP, TIFF (libtiff) or 24-bit BMP file, known by its content; empty
// when it is none of them or does not decode.
cv::Mat DecodeImageFile(const std::filesystem::path& path, ImageRead how = ImageRead::Colour);

// Writes an 8-bit blue-green-red picture as a 24-bit BMP, or an 8- or 16-bit one as PNG, by
// the path's extension; false when it cannot.
bool WriteTestImage(const std::filesystem::path& path, const cv::Mat& picture);

}  // namespace testing_support
