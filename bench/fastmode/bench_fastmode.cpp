// Prints "name value" lines: the time to reach every n-th frame of a 1080p H.264 movie by the
// fast mode's seeks, next to decoding every frame and to the normal mode's reading of every frame,
// on a movie with keyframes every 250 frames and one with keyframes every 30.
//   bench_fastmode [folder for the movies] [frames] [runs of each figure]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <opencv2/core.hpp>

#include "source/frame_index_scan.h"
#include "source/movie_capture.h"
#include "source/movie_decoder.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

std::filesystem::path MakeMovie(const std::filesystem::path& folder, int keyframeInterval,
                                int frames) {
    const std::filesystem::path movie =
        folder / ("gop" + std::to_string(keyframeInterval) + "_" + std::to_string(frames) + ".mp4");
    if (std::filesystem::exists(movie)) {
        return movie;
    }
    std::filesystem::create_directories(folder);
    const std::string command =
        "ffmpeg -nostdin -hide_banner -loglevel error -y -f lavfi -i "
        "testsrc2=size=1920x1080:rate=30 -frames:v " +
        std::to_string(frames) + " -c:v libx264 -preset veryfast -pix_fmt yuv420p -g " +
        std::to_string(keyframeInterval) + " -keyint_min " + std::to_string(keyframeInterval) +
        " -sc_threshold 0 '" + movie.string() + "'";
    if (std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "ffmpeg could not write %s\n", movie.string().c_str());
        std::exit(1);
    }
    return movie;
}

struct Run {
    double seconds = 0.0;
    int kept = 0;
    MovieCapture::Counters work;
    // Where kept frames are copied: one buffer, so that the copies cost no fresh memory.
    cv::Mat keptFrame;
};

Run Best(Run a, Run b) {
    return b.seconds < a.seconds ? b : a;
}

// Decoding every frame and converting none.
Run DecodeOnly(const std::string& movie) {
    MovieCapture capture;
    capture.Open(movie);
    Run run;
    const auto start = Clock::now();
    while (capture.Grab()) {
    }
    run.seconds = Seconds(start);
    run.work = capture.Work();
    return run;
}

// The normal mode's walk: every frame read; every n-th kept (copied, as the program hands a frame
// on to be written).
Run Normal(const std::string& movie, int step) {
    MovieCapture capture;
    capture.Open(movie);
    Run run;
    const auto start = Clock::now();
    capture.SeekFrame(0);
    cv::Mat frame;
    for (int index = 0; capture.Read(frame); ++index) {
        if (index % step == 0) {
            frame.copyTo(run.keptFrame);
            ++run.kept;
        }
    }
    run.seconds = Seconds(start);
    run.work = capture.Work();
    return run;
}

// The fast mode's walk: a seek to every n-th frame and one read there.
Run Fast(const std::string& movie, int step, int frames) {
    MovieCapture capture;
    capture.Open(movie);
    Run run;
    const auto start = Clock::now();
    cv::Mat frame;
    for (int index = 0; index < frames; index += step) {
        capture.SeekFrame(index);
        if (capture.Read(frame)) {
            frame.copyTo(run.keptFrame);
            ++run.kept;
        }
    }
    run.seconds = Seconds(start);
    run.work = capture.Work();
    return run;
}

// The packet scan that builds the frame table, per minute of movie.
double ScanMillisecondsPerMinute(const std::string& movie, int frames, double fps) {
    MovieDecoder decoder;
    decoder.Open(movie);
    FrameIndexScan scan;
    const auto start = Clock::now();
    scan.Start(movie, decoder.Stream(), nullptr);
    scan.WaitUntilKnown(frames + 1, std::chrono::minutes(5));
    const double seconds = Seconds(start);
    return seconds * 1000.0 / (frames / fps / 60.0);
}

void Print(const std::string& name, double value) {
    std::printf("%s %.3f\n", name.c_str(), value);
}

}  // namespace

int main(int argc, char** argv) {
    const std::filesystem::path folder =
        argc > 1 ? std::filesystem::path(argv[1])
                 : std::filesystem::temp_directory_path() / "stillpick-bench-fastmode";
    const int frames = argc > 2 ? std::atoi(argv[2]) : 1500;
    const int repeats = argc > 3 ? std::max(1, std::atoi(argv[3])) : 3;
    for (int keyframeInterval : {250, 30}) {
        const std::string movie = MakeMovie(folder, keyframeInterval, frames).string();
        const std::string name = "gop" + std::to_string(keyframeInterval);
        Print(name + "_scan_ms_per_minute", ScanMillisecondsPerMinute(movie, frames, 30.0));
        // Each figure is the best of a few runs, the two modes taking turns.
        Run decode = DecodeOnly(movie);
        for (int i = 1; i < repeats; ++i) {
            decode = Best(decode, DecodeOnly(movie));
        }
        Print(name + "_decode_only_s", decode.seconds);
        for (int step : {1, 10, 60, 300}) {
            const std::string at = name + "_i" + std::to_string(step);
            Run normal = Normal(movie, step);
            Run fast = Fast(movie, step, frames);
            for (int i = 1; i < repeats; ++i) {
                normal = Best(normal, Normal(movie, step));
                fast = Best(fast, Fast(movie, step, frames));
            }
            Print(at + "_normal_s", normal.seconds);
            Print(at + "_fast_s", fast.seconds);
            Print(at + "_fast_over_normal", fast.seconds / normal.seconds);
            Print(at + "_fast_over_decode_only", fast.seconds / decode.seconds);
            Print(at + "_fast_frames_decoded", fast.work.decoded);
            Print(at + "_fast_jumps", fast.work.jumps);
            if (fast.kept != normal.kept) {
                std::printf("%s_kept_mismatch %d %d\n", at.c_str(), fast.kept, normal.kept);
            }
        }
    }
    return 0;
}
