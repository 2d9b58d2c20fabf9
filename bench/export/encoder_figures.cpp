// The encoders' figures: the export at interval 1 against ffmpeg, and encoding alone.
#include "bench/export/encoder_figures.h"

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "bench/export/bench_report.h"
#include "bench/export/fast_mode_figures.h"
#include "bench/process_tools.h"
#include "images/image_files.h"
#include "source/movie_capture.h"

namespace bench {
namespace {

// The frames decoded once, for the encoders alone.
constexpr int kEncodedFrames = 30;

struct Timed {
    double seconds = std::numeric_limits<double>::infinity();
    double cpuSeconds = 0.0;
};

// The best of `runs` of a program, the output folder emptied before each; seconds negative when
// it failed.
Timed BestRun(const std::vector<std::string>& command, const std::filesystem::path& out, int runs) {
    Timed best;
    for (int run = 0; run < runs; ++run) {
        std::filesystem::remove_all(out);
        std::filesystem::create_directories(out);
        double cpu = 0.0;
        const Clock::time_point start = Clock::now();
        if (!RunProgram(command, {}, &cpu)) {
            return {-1.0, 0.0};
        }
        const double seconds = SecondsSince(start);
        if (seconds < best.seconds) {
            best = {seconds, cpu};
        }
    }
    std::filesystem::remove_all(out);
    return best;
}

double ThreadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

std::vector<cv::Mat> FirstFrames(const std::filesystem::path& movie, int count) {
    std::vector<cv::Mat> frames;
    MovieCapture capture;
    cv::Mat frame;
    if (capture.Open(movie.string()) == OpenProblem::None) {
        while (static_cast<int>(frames.size()) < count &&
               capture.Read(frame) == ReadOutcome::Frame) {
            frames.push_back(frame.clone());
        }
    }
    return frames;
}

}  // namespace

bool PrintEncoderFigures(const std::filesystem::path& folder, int frames, int runs) {
    const std::filesystem::path movie = MakeGopMovie(folder, 30, frames);
    if (movie.empty()) {
        std::fprintf(stderr, "ffmpeg could not make the keyframe-30 movie\n");
        return false;
    }
    const std::filesystem::path out = folder / "encoders";
    const std::string count = std::to_string(frames);
    Print("encoders_frames", frames);
    const Timed decoding = BestRun({"ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error",
                                    "-i", movie.string(), "-f", "null", "-"},
                                   out, runs);
    Print("encoders_ffmpeg_decode_s", decoding.seconds);
    const Timed ffmpegPng =
        BestRun({"ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-i", movie.string(),
                 "-fps_mode", "passthrough", (out / "%06d.png").string()},
                out, runs);
    Print("encoders_ffmpeg_png_fps", frames / ffmpegPng.seconds);

    const struct {
        const char* name;
        const char* format;
        const char* quality;
    } kinds[] = {{"jpg100", "jpg", "100"}, {"jpg90", "jpg", "90"}, {"png", "png", "100"}};
    for (const auto& kind : kinds) {
        const std::string at = std::string("encoders_export_") + kind.name;
        const Timed run =
            BestRun({STILLPICK_EXECUTABLE, "--export", "--every", "1", "--format", kind.format,
                     "--quality", kind.quality, "--out", out.string(), movie.string()},
                    out, runs);
        Print(at + "_s", run.seconds);
        Print(at + "_over_ffmpeg_decode", run.seconds / decoding.seconds);
        Print(at + "_cpu_ms_per_frame", 1000.0 * run.cpuSeconds / frames);
        if (std::string(kind.format) == "png") {
            Print(at + "_fps", frames / run.seconds);
            Print(at + "_over_ffmpeg_png_fps", ffmpegPng.seconds / run.seconds);
        }
    }

    // Encoding alone, on this thread: the processor time of one frame in each format.
    const std::vector<cv::Mat> decoded = FirstFrames(movie, kEncodedFrames);
    if (decoded.empty()) {
        return false;
    }
    const struct {
        const char* name;
        const char* path;
        int quality;
    } encodings[] = {{"jpg100", "a.jpg", 100},
                     {"jpg90", "a.jpg", 90},
                     {"png", "a.png", 100},
                     {"webp90", "a.webp", 90},
                     {"webp100", "a.webp", 100}};
    for (const auto& encoding : encodings) {
        ImageEncoding settings;
        settings.quality = encoding.quality;
        std::size_t bytes = 0;
        const double start = ThreadCpuSeconds();
        for (const cv::Mat& frame : decoded) {
            const EncodedImage image = EncodeImage(encoding.path, frame, settings);
            if (const auto* encoded = std::get_if<std::vector<uchar>>(&image)) {
                bytes += encoded->size();
            }
        }
        const double perFrame = (ThreadCpuSeconds() - start) / static_cast<double>(decoded.size());
        Print(std::string("encode_") + encoding.name + "_1080p_cpu_ms", 1000.0 * perFrame);
        Print(std::string("encode_") + encoding.name + "_1080p_kb",
              static_cast<double>(bytes) / 1024.0 / static_cast<double>(decoded.size()));
    }
    return true;
}

}  // namespace bench
