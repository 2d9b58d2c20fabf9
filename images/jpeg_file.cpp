// JPEG through TurboJPEG, one compressor and one output buffer kept per writer thread.
#include "images/jpeg_file.h"

#include <turbojpeg.h>

#include <memory>

namespace {

struct Compressor {
    tjhandle handle = tjInitCompress();
    // Grown to the largest image encoded on this thread, so that TurboJPEG never reallocates.
    unsigned char* buffer = nullptr;
    unsigned long capacity = 0;

    Compressor() = default;
    Compressor(const Compressor&) = delete;
    Compressor& operator=(const Compressor&) = delete;
    ~Compressor() {
        tjFree(buffer);
        if (handle) {
            tjDestroy(handle);
        }
    }
};

// TurboJPEG's handles may not be shared between threads; the writers encode side by side.
Compressor& ThreadCompressor() {
    thread_local Compressor compressor;
    return compressor;
}

}  // namespace

std::optional<std::vector<unsigned char>> EncodeJpeg(const cv::Mat& picture, int quality) {
    if (picture.empty() || picture.depth() != CV_8U) {
        return std::nullopt;
    }
    int pixelFormat = TJPF_BGR;
    int subsampling = TJSAMP_420;
    switch (picture.channels()) {
        case 1:
            pixelFormat = TJPF_GRAY;
            subsampling = TJSAMP_GRAY;
            break;
        case 3:
            break;
        case 4:
            pixelFormat = TJPF_BGRA;
            break;
        default:
            return std::nullopt;
    }
    Compressor& compressor = ThreadCompressor();
    if (!compressor.handle) {
        return std::nullopt;
    }
    // The worst case of any picture of this size, so that the buffer is never reallocated.
    const unsigned long needed = tjBufSize(picture.cols, picture.rows, subsampling);
    if (needed == static_cast<unsigned long>(-1)) {
        return std::nullopt;
    }
    if (compressor.capacity < needed) {
        tjFree(compressor.buffer);
        compressor.buffer = tjAlloc(static_cast<int>(needed));
        compressor.capacity = compressor.buffer ? needed : 0;
        if (!compressor.buffer) {
            return std::nullopt;
        }
    }
    unsigned long size = compressor.capacity;
    // The accurate integer transform, as libjpeg's default is; no arithmetic coding.
    if (tjCompress2(compressor.handle, picture.data, picture.cols, static_cast<int>(picture.step),
                    picture.rows, pixelFormat, &compressor.buffer, &size, subsampling, quality,
                    TJFLAG_NOREALLOC) != 0) {
        return std::nullopt;
    }
    return std::vector<unsigned char>(compressor.buffer, compressor.buffer + size);
}
