// Decoding JPEG with TurboJPEG, PNG with libspng and WebP with libwebp; BMP by hand.
#include "tests/support/test_images.h"

#include <spng.h>
#include <turbojpeg.h>
#include <webp/decode.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <vector>

#include <opencv2/imgproc.hpp>

#include "tests/support/image_kind.h"

namespace testing_support {
namespace {

using Bytes = std::vector<unsigned char>;

Bytes FileBytes(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

bool StartsWith(const Bytes& bytes, const char* head, std::size_t size) {
    return bytes.size() >= size && std::memcmp(bytes.data(), head, size) == 0;
}

cv::Mat ReadJpeg(const Bytes& bytes, ImageRead how) {
    const std::unique_ptr<void, int (*)(tjhandle)> decompressor(tjInitDecompress(), tjDestroy);
    int width = 0;
    int height = 0;
    int subsampling = 0;
    int colourspace = 0;
    if (!decompressor || tjDecompressHeader3(decompressor.get(), bytes.data(), bytes.size(), &width,
                                             &height, &subsampling, &colourspace) != 0) {
        return {};
    }
    const bool grey = colourspace == TJCS_GRAY && how == ImageRead::AsStored;
    cv::Mat image(height, width, grey ? CV_8UC1 : CV_8UC3);
    if (tjDecompress2(decompressor.get(), bytes.data(), bytes.size(), image.data, width,
                      static_cast<int>(image.step), height, grey ? TJPF_GRAY : TJPF_BGR, 0) != 0) {
        return {};
    }
    return image;
}

cv::Mat ReadPng(const Bytes& bytes, ImageRead how) {
    const std::unique_ptr<spng_ctx, void (*)(spng_ctx*)> context(spng_ctx_new(0), spng_ctx_free);
    spng_ihdr header{};
    if (!context || spng_set_png_buffer(context.get(), bytes.data(), bytes.size()) != 0 ||
        spng_get_ihdr(context.get(), &header) != 0) {
        return {};
    }
    // Decoded as 8- or 16-bit RGBA in the machine's order, then brought to what was asked.
    const bool deep = header.bit_depth == 16;
    const int format = deep ? SPNG_FMT_RGBA16 : SPNG_FMT_RGBA8;
    std::size_t size = 0;
    if (spng_decoded_image_size(context.get(), format, &size) != 0) {
        return {};
    }
    cv::Mat rgba(static_cast<int>(header.height), static_cast<int>(header.width),
                 deep ? CV_16UC4 : CV_8UC4);
    if (size != rgba.total() * rgba.elemSize() ||
        spng_decode_image(context.get(), rgba.data, size, format, 0) != 0) {
        return {};
    }
    cv::Mat image;
    const bool alpha = header.color_type == SPNG_COLOR_TYPE_TRUECOLOR_ALPHA ||
                       header.color_type == SPNG_COLOR_TYPE_GRAYSCALE_ALPHA;
    const bool grey = header.color_type == SPNG_COLOR_TYPE_GRAYSCALE;
    if (how == ImageRead::Colour) {
        cv::cvtColor(rgba, image, cv::COLOR_RGBA2BGR);
        if (deep) {
            image.convertTo(image, CV_8U, 1.0 / 257.0);
        }
    } else if (grey) {
        cv::cvtColor(rgba, image, cv::COLOR_RGBA2GRAY);
    } else {
        cv::cvtColor(rgba, image, alpha ? cv::COLOR_RGBA2BGRA : cv::COLOR_RGBA2BGR);
    }
    return image;
}

cv::Mat ReadWebp(const Bytes& bytes, ImageRead how) {
    WebPBitstreamFeatures features;
    if (WebPGetFeatures(bytes.data(), bytes.size(), &features) != VP8_STATUS_OK) {
        return {};
    }
    const bool alpha = features.has_alpha && how == ImageRead::AsStored;
    cv::Mat image(features.height, features.width, alpha ? CV_8UC4 : CV_8UC3);
    const std::size_t size = image.total() * image.elemSize();
    const int stride = static_cast<int>(image.step);
    const uint8_t* decoded =
        alpha ? WebPDecodeBGRAInto(bytes.data(), bytes.size(), image.data, size, stride)
              : WebPDecodeBGRInto(bytes.data(), bytes.size(), image.data, size, stride);
    return decoded ? image : cv::Mat();
}

uint32_t Little(const Bytes& bytes, std::size_t at, int size) {
    uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i) {
        value = value << 8 | bytes[at + static_cast<std::size_t>(i)];
    }
    return value;
}

// A 24-bit or 32-bit uncompressed BMP, as ffmpeg writes it (32 bits: blue, green, red and
// alpha, left out) and the tests give it to ffmpeg.
cv::Mat ReadBmp(const Bytes& bytes) {
    if (bytes.size() < 54) {
        return {};
    }
    const uint32_t bits = Little(bytes, 28, 2);
    const uint32_t compression = Little(bytes, 30, 4);
    if ((bits != 24 && bits != 32) || (compression != 0 && !(bits == 32 && compression == 3))) {
        return {};
    }
    const std::size_t pixelBytes = bits / 8;
    const uint32_t offset = Little(bytes, 10, 4);
    const int width = static_cast<int>(Little(bytes, 18, 4));
    const int stated = static_cast<int32_t>(Little(bytes, 22, 4));
    const int height = stated < 0 ? -stated : stated;
    const std::size_t rowBytes = (static_cast<std::size_t>(width) * pixelBytes + 3) / 4 * 4;
    if (width <= 0 || height <= 0 || offset + rowBytes * height > bytes.size()) {
        return {};
    }
    cv::Mat image(height, width, CV_8UC3);
    for (int y = 0; y < height; ++y) {
        // Bottom-up unless the height is negative.
        const int stored = stated < 0 ? y : height - 1 - y;
        const unsigned char* row = bytes.data() + offset + rowBytes * stored;
        unsigned char* out = image.ptr(y);
        for (int x = 0; x < width; ++x) {
            std::memcpy(out + 3 * x, row + pixelBytes * x, 3);
        }
    }
    return image;
}

void PutLittle(Bytes& bytes, uint32_t value, int size) {
    for (int i = 0; i < size; ++i) {
        bytes.push_back(static_cast<unsigned char>(value >> (8 * i)));
    }
}

Bytes BmpBytes(const cv::Mat& picture) {
    const std::size_t rowBytes = (static_cast<std::size_t>(picture.cols) * 3 + 3) / 4 * 4;
    const auto imageBytes = static_cast<uint32_t>(rowBytes * picture.rows);
    Bytes bytes = {'B', 'M'};
    PutLittle(bytes, 54 + imageBytes, 4);
    PutLittle(bytes, 0, 4);
    PutLittle(bytes, 54, 4);
    PutLittle(bytes, 40, 4);
    PutLittle(bytes, static_cast<uint32_t>(picture.cols), 4);
    PutLittle(bytes, static_cast<uint32_t>(picture.rows), 4);
    PutLittle(bytes, 1, 2);
    PutLittle(bytes, 24, 2);
    for (int field = 0; field < 6; ++field) {
        PutLittle(bytes, 0, 4);
    }
    for (int y = picture.rows - 1; y >= 0; --y) {
        const unsigned char* row = picture.ptr(y);
        bytes.insert(bytes.end(), row, row + picture.cols * 3);
        bytes.resize(bytes.size() + rowBytes - static_cast<std::size_t>(picture.cols) * 3, 0);
    }
    return bytes;
}

int AppendTo(spng_ctx*, void* user, void* source, std::size_t length) {
    auto& bytes = *static_cast<Bytes*>(user);
    bytes.insert(bytes.end(), static_cast<unsigned char*>(source),
                 static_cast<unsigned char*>(source) + length);
    return 0;
}

std::optional<Bytes> PngBytes(const cv::Mat& picture) {
    cv::Mat rgb;
    cv::cvtColor(picture, rgb, cv::COLOR_BGR2RGB);
    const std::unique_ptr<spng_ctx, void (*)(spng_ctx*)> context(spng_ctx_new(SPNG_CTX_ENCODER),
                                                                 spng_ctx_free);
    spng_ihdr header{};
    header.width = static_cast<uint32_t>(rgb.cols);
    header.height = static_cast<uint32_t>(rgb.rows);
    header.bit_depth = rgb.depth() == CV_16U ? 16 : 8;
    header.color_type = SPNG_COLOR_TYPE_TRUECOLOR;
    Bytes bytes;
    if (!context || spng_set_ihdr(context.get(), &header) != 0 ||
        spng_set_png_stream(context.get(), AppendTo, &bytes) != 0 ||
        spng_encode_image(context.get(), rgb.data, rgb.total() * rgb.elemSize(), SPNG_FMT_PNG,
                          SPNG_ENCODE_FINALIZE) != 0) {
        return std::nullopt;
    }
    return bytes;
}

}  // namespace

cv::Mat DecodeImageFile(const std::filesystem::path& path, ImageRead how) {
    const Bytes bytes = FileBytes(path);
    if (StartsWith(bytes, "\xFF\xD8\xFF", 3)) {
        return ReadJpeg(bytes, how);
    }
    if (StartsWith(bytes, "\x89PNG\r\n\x1A\n", 8)) {
        return ReadPng(bytes, how);
    }
    if (StartsWith(bytes, "RIFF", 4) && bytes.size() >= 12 &&
        std::memcmp(bytes.data() + 8, "WEBP", 4) == 0) {
        return ReadWebp(bytes, how);
    }
    if (StartsWith(bytes, "BM", 2)) {
        return ReadBmp(bytes);
    }
    if (StartsWith(bytes, "II*\0", 4) || StartsWith(bytes, "MM\0*", 4)) {
        cv::Mat picture = ReadTiff(path).picture;
        if (how == ImageRead::Colour && !picture.empty()) {
            if (picture.depth() == CV_16U) {
                picture.convertTo(picture, CV_8U, 1.0 / 257.0);
            }
            if (picture.channels() == 1) {
                cv::cvtColor(picture, picture, cv::COLOR_GRAY2BGR);
            }
        }
        return picture;
    }
    return {};
}

bool WriteTestImage(const std::filesystem::path& path, const cv::Mat& picture) {
    if (picture.empty() || picture.channels() != 3) {
        return false;
    }
    std::optional<Bytes> bytes;
    if (path.extension() == ".bmp" && picture.depth() == CV_8U) {
        bytes = BmpBytes(picture);
    } else if (path.extension() == ".png" &&
               (picture.depth() == CV_8U || picture.depth() == CV_16U)) {
        bytes = PngBytes(picture);
    }
    if (!bytes) {
        return false;
    }
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes->data()),
               static_cast<std::streamsize>(bytes->size()));
    return static_cast<bool>(file);
}

}  // namespace testing_support
