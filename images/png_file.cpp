// PNG through libspng, row by row: each row put in PNG's channel order just before it is encoded.
#include "images/png_file.h"

#include <spng.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

namespace {

struct ContextFree {
    void operator()(spng_ctx* context) const { spng_ctx_free(context); }
};

int AppendToBytes(spng_ctx*, void* user, void* source, size_t length) {
    auto& bytes = *static_cast<std::vector<unsigned char>*>(user);
    const auto* begin = static_cast<const unsigned char*>(source);
    bytes.insert(bytes.end(), begin, begin + length);
    return 0;
}

// One row of blue-green-red (or with alpha) as red-green-blue: samples of type T.
template <typename T>
void SwapRedAndBlue(const T* source, T* target, int width, int channels) {
    for (int x = 0; x < width; ++x) {
        const T* in = source + static_cast<std::ptrdiff_t>(x) * channels;
        T* out = target + static_cast<std::ptrdiff_t>(x) * channels;
        out[0] = in[2];
        out[1] = in[1];
        out[2] = in[0];
        if (channels == 4) {
            out[3] = in[3];
        }
    }
}

}  // namespace

std::optional<std::vector<unsigned char>> EncodePng(const cv::Mat& picture) {
    const int depth = picture.depth();
    const int channels = picture.channels();
    if (picture.empty() || (depth != CV_8U && depth != CV_16U) ||
        (channels != 1 && channels != 3 && channels != 4)) {
        return std::nullopt;
    }
    const std::unique_ptr<spng_ctx, ContextFree> context(spng_ctx_new(SPNG_CTX_ENCODER));
    if (!context) {
        return std::nullopt;
    }
    spng_ctx* png = context.get();
    spng_ihdr header{};
    header.width = static_cast<uint32_t>(picture.cols);
    header.height = static_cast<uint32_t>(picture.rows);
    header.bit_depth = depth == CV_16U ? 16 : 8;
    header.color_type = channels == 1   ? SPNG_COLOR_TYPE_GRAYSCALE
                        : channels == 3 ? SPNG_COLOR_TYPE_TRUECOLOR
                                        : SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
    std::vector<unsigned char> bytes;
    // Deflate at level 1 with run-length matching, as before, with the one filter "up" for every
    // row: on decoded 1080p frames the fastest of the filters and 4 % smaller than "sub". Trying
    // every filter on each row (libpng's way) took 3.5 times as long for 15 % less; higher levels
    // and libdeflate cost more time for a few per cent; the deflate is most of the cost.
    if (spng_set_ihdr(png, &header) != 0 || spng_set_png_stream(png, AppendToBytes, &bytes) != 0 ||
        spng_set_option(png, SPNG_IMG_COMPRESSION_LEVEL, 1) != 0 ||
        spng_set_option(png, SPNG_IMG_COMPRESSION_STRATEGY, Z_RLE) != 0 ||
        spng_set_option(png, SPNG_FILTER_CHOICE, SPNG_FILTER_CHOICE_UP) != 0) {
        return std::nullopt;
    }
    const std::size_t rowBytes = static_cast<std::size_t>(picture.cols) * picture.elemSize();
    // A little more than a frame of level-1 deflate of a decoded movie's picture usually takes.
    bytes.reserve(rowBytes * static_cast<std::size_t>(picture.rows) / 2);
    if (spng_encode_image(png, nullptr, 0, SPNG_FMT_PNG,
                          SPNG_ENCODE_PROGRESSIVE | SPNG_ENCODE_FINALIZE) != 0) {
        return std::nullopt;
    }
    // Samples of 16 bits go in the machine's order: libspng writes them big-endian.
    std::vector<unsigned char> row(rowBytes);
    for (int y = 0; y < picture.rows; ++y) {
        const unsigned char* source = picture.ptr(y);
        if (channels == 1) {
            std::memcpy(row.data(), source, rowBytes);
        } else if (depth == CV_16U) {
            SwapRedAndBlue(reinterpret_cast<const uint16_t*>(source),
                           reinterpret_cast<uint16_t*>(row.data()), picture.cols, channels);
        } else {
            SwapRedAndBlue(source, row.data(), picture.cols, channels);
        }
        const int result = spng_encode_row(png, row.data(), rowBytes);
        const bool last = y + 1 == picture.rows;
        if (last ? result != SPNG_EOI : result != 0) {
            return std::nullopt;
        }
    }
    return bytes;
}
