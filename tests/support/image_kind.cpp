// Image formats by signature and image sizes.
#include "tests/support/image_kind.h"

#include <tiffio.h>

#include <fstream>
#include <iterator>

#include <opencv2/imgproc.hpp>

#include "tests/support/test_images.h"

namespace testing_support {

std::string ImageFormatOfFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::string head(12, '\0');
    file.read(head.data(), static_cast<std::streamsize>(head.size()));
    if (file.gcount() < 12) {
        return "";
    }
    if (head.compare(0, 3, "\xFF\xD8\xFF") == 0) {
        return "jpg";
    }
    if (head.compare(0, 8, "\x89PNG\r\n\x1A\n") == 0) {
        return "png";
    }
    if (head.compare(0, 4, "RIFF") == 0 && head.compare(8, 4, "WEBP") == 0) {
        return "webp";
    }
    if (head.compare(0, 4, std::string("II*\0", 4)) == 0 ||
        head.compare(0, 4, std::string("MM\0*", 4)) == 0) {
        return "tif";
    }
    return "";
}

cv::Size ImageFileSize(const std::filesystem::path& path) {
    const cv::Mat image = DecodeImageFile(path);
    return image.empty() ? cv::Size() : image.size();
}

TiffImage ReadTiff(const std::filesystem::path& path) {
    TiffImage image;
    TIFF* tiff = TIFFOpen(path.c_str(), "r");
    if (tiff == nullptr) {
        return image;
    }
    uint32_t width = 0;
    uint32_t height = 0;
    uint16_t bits = 0;
    uint16_t samples = 0;
    uint16_t photometric = 0;
    uint16_t compression = 0;
    float* white = nullptr;
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric);
    TIFFGetField(tiff, TIFFTAG_COMPRESSION, &compression);
    if (TIFFGetField(tiff, TIFFTAG_WHITEPOINT, &white) == 1 && white != nullptr) {
        image.whitePoint = {white[0], white[1]};
    }
    image.photometric = photometric;
    image.compression = compression;
    if ((bits == 8 || bits == 16) && (samples == 1 || samples == 3) && width > 0 && height > 0) {
        cv::Mat read(static_cast<int>(height), static_cast<int>(width),
                     CV_MAKETYPE(bits == 16 ? CV_16U : CV_8U, samples));
        bool whole = true;
        for (uint32_t y = 0; y < height && whole; ++y) {
            whole = TIFFReadScanline(tiff, read.ptr(static_cast<int>(y)), y, 0) == 1;
        }
        if (whole) {
            if (samples == 3) {
                cv::cvtColor(read, image.picture, cv::COLOR_RGB2BGR);
            } else {
                image.picture = read;
            }
        }
    }
    TIFFClose(tiff);
    return image;
}

}  // namespace testing_support
