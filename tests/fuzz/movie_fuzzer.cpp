// A libFuzzer target over a movie's opening and reading: the bytes given become a file (its
// first byte picks the extension, which FFmpeg's guess of the format weighs), which is opened as
// the window opens a movie, read in order, its frame table waited for, and sought by frames the
// bytes name. A crash, a sanitizer's report or a read that never ends is a finding.
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include <opencv2/core.hpp>

#include "source/ffmpeg_log.h"
#include "source/movie_capture.h"

namespace {

// The extensions the seeds are made with (see make_seeds.sh), in that order, and a few more.
constexpr std::array<const char*, 12> kExtensions = {
    ".mp4",  ".mkv",  ".avi", ".ts",  ".mov", ".webm",
    ".h264", ".hevc", ".m2v", ".mpg", ".bin", ".mjpeg",
};

// A folder of this process's own for the file.
const std::string& Folder() {
    static const std::string folder = [] {
        std::string name = (std::getenv("TMPDIR") != nullptr ? std::getenv("TMPDIR") : "/tmp");
        name += "/stillpick-fuzz-XXXXXX";
        return ::mkdtemp(name.data()) != nullptr ? name : std::string("/tmp");
    }();
    return folder;
}

// Reads on from the capture's position; at most `limit` reads.
void ReadOn(MovieCapture& capture, int limit) {
    cv::Mat frame;
    for (int i = 0; i < limit; ++i) {
        const ReadOutcome read = capture.Read(frame);
        if (read == ReadOutcome::Ended || read == ReadOutcome::Interrupted) {
            return;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool logSetUp = [] {
        SetUpFfmpegLog();
        return true;
    }();
    (void)logSetUp;
    if (size < 2) {
        return 0;
    }
    const std::string path = Folder() + "/movie" + kExtensions[data[0] % kExtensions.size()];
    {
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
    }
    MovieCapture capture;
    if (capture.Open(path) == OpenProblem::None) {
        ReadOn(capture, 48);
        capture.WaitForFrameTable(std::chrono::seconds(5));
        const int frames = capture.FrameCount();
        // Seeks to frames the last bytes name: about the movie, and past its end.
        for (size_t i = 0; i < 6 && i + 1 < size; ++i) {
            const long long byte = data[size - 1 - i];
            // In 64 bits: a movie may state tens of millions of frames.
            capture.SeekFrame(
                static_cast<int>(frames > 0 ? byte * (frames + 8LL) / 256 - 4 : byte % 8));
            ReadOn(capture, 3);
        }
    }
    ::unlink(path.c_str());
    return 0;
}
