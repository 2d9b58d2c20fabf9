// How many threads a movie's decoder gets.
#include "source/decoder_threads.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr int kMaxThreads = 16;
constexpr int64_t kPixelsPerThread = 64 * 1024;
constexpr int64_t kOneThreadPixels = 640 * 480;

}  // namespace

int DecoderThreadCount(int width, int height, unsigned cores) {
    const int available = static_cast<int>(std::clamp(cores, 1u, unsigned{kMaxThreads}));
    if (width <= 0 || height <= 0) {
        return available;
    }
    const int64_t pixels = int64_t{width} * height;
    if (pixels <= kOneThreadPixels) {
        return 1;
    }
    const int64_t wanted = (pixels + kPixelsPerThread - 1) / kPixelsPerThread;
    return static_cast<int>(std::clamp<int64_t>(wanted, 1, available));
}
