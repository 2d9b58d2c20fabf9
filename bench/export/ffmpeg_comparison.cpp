// Interval 60 in the dialog against ffmpeg's select filter.
#include "bench/export/ffmpeg_comparison.h"

#include <algorithm>
#include <cstdio>

#include "bench/export/bench_report.h"
#include "bench/export/dialog_runner.h"
#include "bench/export/fast_mode_figures.h"
#include "bench/export/process_tools.h"

namespace bench {
namespace {

constexpr int kInterval = 60;

// ffmpeg writing every 60th frame as JPEG at its quality 2; seconds, or a negative value when it
// failed.
double FfmpegSeconds(const std::filesystem::path& movie, const std::filesystem::path& out) {
    std::filesystem::remove_all(out);
    std::filesystem::create_directories(out);
    const Clock::time_point start = Clock::now();
    const bool done =
        RunProgram({"ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-i",
                    movie.string(), "-vf", "select=not(mod(n\\," + std::to_string(kInterval) + "))",
                    "-fps_mode", "passthrough", "-q:v", "2", (out / "%06d.jpg").string()});
    const double seconds = SecondsSince(start);
    std::filesystem::remove_all(out);
    return done ? seconds : -1.0;
}

}  // namespace

bool PrintAgainstFfmpeg(const std::string& prefix, const std::filesystem::path& folder, int frames,
                        int runs, pid_t xServer) {
    if (!ProgramOnPath("ffmpeg")) {
        std::fprintf(stderr, "no ffmpeg: the comparison with it is left out\n");
        return false;
    }
    const int expectedImages = (frames + kInterval - 1) / kInterval;
    for (const int keyframeInterval : {250, 30}) {
        const std::filesystem::path movie = MakeGopMovie(folder, keyframeInterval, frames);
        if (movie.empty()) {
            std::fprintf(stderr, "ffmpeg could not make the keyframe-%d movie\n", keyframeInterval);
            return false;
        }
        const std::string at =
            prefix + "_gop" + std::to_string(keyframeInterval) + "_i" + std::to_string(kInterval);
        DialogRunner runner(movie, folder / (prefix + "_runs"), xServer);
        double ffmpeg = 1e9;
        RunFigures normal;
        RunFigures fast;
        normal.seconds = fast.seconds = 1e9;
        // The three take turns, so that a slow spell of the machine hits all of them.
        for (int i = 0; i < runs; ++i) {
            const double ffmpegRun = FfmpegSeconds(movie, folder / (prefix + "_ffmpeg"));
            if (ffmpegRun < 0) {
                std::fprintf(stderr, "ffmpeg failed on %s\n", movie.c_str());
                return false;
            }
            ffmpeg = std::min(ffmpeg, ffmpegRun);
            for (const int mode : {0, 1}) {
                const RunFigures run = runner.Run(0, frames, kInterval, mode);
                if (run.images != expectedImages) {
                    std::fprintf(stderr, "%s: %d images instead of %d\n", at.c_str(), run.images,
                                 expectedImages);
                }
                RunFigures& best = mode == 0 ? normal : fast;
                if (run.seconds < best.seconds) {
                    best = run;
                }
            }
        }
        Print(at + "_ffmpeg_s", ffmpeg);
        Print(at + "_normal_s", normal.seconds);
        Print(at + "_fast_s", fast.seconds);
        Print(at + "_normal_over_ffmpeg", normal.seconds / ffmpeg);
        Print(at + "_fast_over_ffmpeg", fast.seconds / ffmpeg);
        for (const auto& [group, seconds] : normal.cpu) {
            Print(at + "_normal_cpu_" + group, seconds / normal.seconds);
        }
    }
    return true;
}

}  // namespace bench
