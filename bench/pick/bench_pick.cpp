// The picks by what frames show. Usage: bench_pick [folder] [runs]
//
// Makes a 1920 × 1080 H.264 movie of six shots of 50 frames from ffmpeg's test patterns
// (testsrc2, mandelbrot, life, cellauto, rgbtestsrc, testsrc) with noise on every frame, and
// prints:
// - the tone distance between consecutive frames inside the shots (largest, and the 99th
//   percentile) and at the cuts (smallest), and the default shot threshold between them;
// - the hash distance between consecutive frames inside the shots (largest) and at the cuts
//   (smallest), beside the default distinct distance;
// - frames per second of plain decoding and of decoding with the analysis every pick makes (the
//   grey copy from the luma plane, the detail, the tones and the hash), and their ratio;
// - `stillpick --export --pick shots --every 1` against
//   `ffmpeg -i MOVIE -vf "select='gt(scene,0.3)'" -fps_mode passthrough -q:v 2 OUT/%06d.jpg`,
//   each the best of `runs` (3), the images each wrote, and the ratio of the times.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <opencv2/core.hpp>

#include "source/movie_capture.h"
#include "walk/frame_analysis.h"
#include "walk/frame_pick.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kShotFrames = 50;
const char* const kShots[] = {"testsrc2", "mandelbrot", "life=ratio=0.2:mold=10",
                              "cellauto", "rgbtestsrc", "testsrc"};
constexpr int kShotCount = sizeof kShots / sizeof kShots[0];

void Print(const char* name, double value) {
    std::printf("%s %.4f\n", name, value);
    std::fflush(stdout);
}

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

std::string Quoted(const std::string& text) {
    return "'" + text + "'";
}

bool Run(const std::string& command) {
    return std::system(command.c_str()) == 0;
}

std::filesystem::path MakeMovie(const std::filesystem::path& folder) {
    const std::filesystem::path movie = folder / "shots1080.mp4";
    if (std::filesystem::exists(movie)) {
        return movie;
    }
    std::string command = "ffmpeg -nostdin -hide_banner -loglevel error -y";
    std::string graph;
    for (int i = 0; i < kShotCount; ++i) {
        const std::string source = kShots[i];
        command +=
            " -f lavfi -i " + Quoted(source + (source.find('=') == std::string::npos ? "=" : ":") +
                                     "size=1920x1080:rate=30");
        graph += "[" + std::to_string(i) + ":v]trim=end_frame=" + std::to_string(kShotFrames) +
                 ",setpts=PTS-STARTPTS,format=yuv420p[s" + std::to_string(i) + "];";
    }
    for (int i = 0; i < kShotCount; ++i) {
        graph += "[s" + std::to_string(i) + "]";
    }
    graph += "concat=n=" + std::to_string(kShotCount) + ":v=1:a=0,noise=alls=12:allf=t[v]";
    command += " -filter_complex " + Quoted(graph) +
               " -map '[v]' -c:v libx264 -preset veryfast -crf 20 -g 60 -pix_fmt yuv420p " +
               Quoted((folder / "partial.mp4").string());
    if (!Run(command)) {
        return {};
    }
    std::filesystem::rename(folder / "partial.mp4", movie);
    return movie;
}

// One pass over the movie: with `analyse`, every frame's grey copy is measured as the picks
// measure it; the distances between consecutive frames are collected on the way.
struct Pass {
    double seconds = 0.0;
    int frames = 0;
    std::vector<double> toneWithin, toneAtCut;
    std::vector<int> hashWithin, hashAtCut;
};

Pass Walk(const std::filesystem::path& movie, bool analyse) {
    Pass pass;
    MovieCapture capture;
    if (capture.Open(movie.string()) != OpenProblem::None) {
        return pass;
    }
    capture.WaitForFrameTable(std::chrono::minutes(1));
    const cv::Size size = AnalysisSize(capture.FrameWidth(), capture.FrameHeight());
    cv::Mat grey;
    ToneHistogram lastTones{};
    uint64_t lastHash = 0;
    double detail = 0.0;
    capture.SeekFrame(0);
    const Clock::time_point start = Clock::now();
    for (int index = 0;; ++index) {
        if (capture.Grab() != ReadOutcome::Frame) {
            break;
        }
        ++pass.frames;
        if (!analyse || capture.RetrieveGrabbedGrey(grey, size) != ReadOutcome::Frame) {
            continue;
        }
        detail += Sharpness(grey);
        const ToneHistogram tones = TonesOf(grey);
        const uint64_t hash = PictureHash(grey);
        if (index > 0) {
            const bool cut = index % kShotFrames == 0;
            (cut ? pass.toneAtCut : pass.toneWithin).push_back(ToneDistance(lastTones, tones));
            (cut ? pass.hashAtCut : pass.hashWithin).push_back(HashDistance(lastHash, hash));
        }
        lastTones = tones;
        lastHash = hash;
    }
    pass.seconds = SecondsSince(start);
    // Kept, so that the measure is not left out.
    if (detail < 0.0) {
        std::printf("unreachable\n");
    }
    return pass;
}

template <typename T>
T Quantile(std::vector<T> values, double share) {
    if (values.empty()) {
        return T{};
    }
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(share * static_cast<double>(values.size() - 1))];
}

int FilesIn(const std::filesystem::path& folder) {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        count += entry.is_regular_file() ? 1 : 0;
    }
    return count;
}

}  // namespace

int main(int argc, char** argv) {
    const std::filesystem::path folder =
        argc > 1 ? std::filesystem::path(argv[1])
                 : std::filesystem::temp_directory_path() / "stillpick_bench_pick";
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    std::filesystem::create_directories(folder);
    const std::filesystem::path movie = MakeMovie(folder);
    if (movie.empty()) {
        std::fprintf(stderr, "ffmpeg could not make the movie\n");
        return 1;
    }

    const Pass measured = Walk(movie, true);
    Print("shot_tone_distance_within_max", Quantile(measured.toneWithin, 1.0));
    Print("shot_tone_distance_within_p99", Quantile(measured.toneWithin, 0.99));
    Print("shot_tone_distance_cut_min", Quantile(measured.toneAtCut, 0.0));
    Print("shot_threshold_default", kDefaultShotThreshold);
    Print("distinct_hash_distance_within_max", Quantile(measured.hashWithin, 1.0));
    Print("distinct_hash_distance_within_median", Quantile(measured.hashWithin, 0.5));
    Print("distinct_hash_distance_cut_min", Quantile(measured.hashAtCut, 0.0));
    Print("distinct_distance_default", kDefaultDistinctDistance);

    // Taking turns, so that a busy moment of the machine falls on both alike.
    double decoding = 1e300;
    double analysing = 1e300;
    int frames = 0;
    for (int i = 0; i < runs; ++i) {
        const Pass plain = Walk(movie, false);
        const Pass analysed = Walk(movie, true);
        decoding = std::min(decoding, plain.seconds);
        analysing = std::min(analysing, analysed.seconds);
        frames = plain.frames;
    }
    Print("pick_frames", frames);
    Print("pick_decode_fps", frames / decoding);
    Print("pick_analysis_fps", frames / analysing);
    Print("pick_analysis_over_decode", analysing / decoding);

    const std::filesystem::path ours = folder / "shots_out";
    const std::filesystem::path theirs = folder / "scene_out";
    int oursImages = 0;
    int theirImages = 0;
    // Taking turns here too.
    double shots = 1e300;
    double scene = 1e300;
    for (int i = 0; i < runs; ++i) {
        std::filesystem::remove_all(ours);
        Clock::time_point start = Clock::now();
        Run(std::string(STILLPICK_EXECUTABLE) + " --export --quiet --pick shots --every 1 --out " +
            Quoted(ours.string()) + " " + Quoted(movie.string()));
        shots = std::min(shots, SecondsSince(start));
        oursImages = FilesIn(ours);

        std::filesystem::remove_all(theirs);
        std::filesystem::create_directories(theirs);
        start = Clock::now();
        Run("ffmpeg -nostdin -hide_banner -loglevel error -y -i " + Quoted(movie.string()) +
            " -vf \"select='gt(scene,0.3)'\" -fps_mode passthrough -q:v 2 " +
            Quoted((theirs / "%06d.jpg").string()));
        scene = std::min(scene, SecondsSince(start));
        theirImages = FilesIn(theirs);
    }
    Print("shots_seconds", shots);
    Print("shots_images", oursImages);
    Print("ffmpeg_scene_seconds", scene);
    Print("ffmpeg_scene_images", theirImages);
    Print("shots_over_ffmpeg_scene", shots / scene);
    return 0;
}
