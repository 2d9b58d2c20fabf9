// The window's run as a user starts it against the command line, and the preview's frames.
#include "bench/export/window_figures.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

#include "bench/export/bench_report.h"
#include "bench/export/dialog_runner.h"
#include "bench/export/ffmpeg_comparison.h"
#include "bench/process_tools.h"

namespace bench {
namespace {

constexpr int kInterval = 60;
// The frames of the runs that only look at the preview: long enough for many preview intervals,
// few enough to keep their folder of 1080p images small.
constexpr int kPreviewRunFrames = 600;

// The best of the runs, and the worst of the preview's figures over them.
struct Best {
    double seconds = 1e9;
    double previewFps = 1e9;
    double longestGap = 0.0;

    void Add(double runSeconds, const RunFigures* window) {
        seconds = std::min(seconds, runSeconds);
        if (window != nullptr) {
            previewFps = std::min(previewFps, window->previewFrames / window->seconds);
            longestGap = std::max(longestGap, window->longestWithoutFrame);
        }
    }
};

// `stillpick --export` into a fresh folder, timed from its start to its last image on disk.
double TimeCommandLine(const std::filesystem::path& movie, const std::filesystem::path& out,
                       bool fast, int expectedImages) {
    std::filesystem::remove_all(out);
    std::vector<std::string> command = {STILLPICK_EXECUTABLE, "--export", "--quiet", "--every",
                                        std::to_string(kInterval)};
    if (fast) {
        command.push_back("--fast");
    }
    command.insert(command.end(), {"--out", out.string(), movie.string()});
    const auto start = std::chrono::system_clock::now();
    if (!RunProgram(command)) {
        std::fprintf(stderr, "stillpick --export failed on %s\n", movie.c_str());
        return 1e9;
    }
    int images = 0;
    const double seconds = LastImageSeconds(out, start, &images);
    if (images != expectedImages) {
        std::fprintf(stderr, "%s: %d images instead of %d\n", movie.c_str(), images,
                     expectedImages);
    }
    std::filesystem::remove_all(out);
    return seconds;
}

void CheckImages(const std::string& at, const RunFigures& run, int expectedImages) {
    if (run.images != expectedImages) {
        std::fprintf(stderr, "%s: %d images instead of %d\n", at.c_str(), run.images,
                     expectedImages);
    }
}

}  // namespace

bool PrintWindowFigures(const std::string& prefix, const std::filesystem::path& folder, int frames,
                        int runs, pid_t xServer) {
    const int expectedImages = (frames + kInterval - 1) / kInterval;
    const int cores = UsableCores();
    Print(prefix + "_cores", cores);
    return ForEachGopMovie(
        folder, frames, prefix, [&](const std::filesystem::path& movie, const std::string& at) {
            DialogRunner runner(movie, folder / (prefix + "_runs"), xServer);
            const std::filesystem::path cliOut = folder / (prefix + "_cli");
            // Window and command line, normal and fast mode.
            Best best[2][2];
            {
                // One for each core, so that every core has one to give up.
                const BusyProcesses busy(std::max(2, cores));
                for (int i = 0; i < runs; ++i) {
                    std::vector<std::function<void()>> turn;
                    for (const bool fast : {false, true}) {
                        turn.push_back([&, fast] {
                            const RunFigures run = runner.RunByControls(kInterval, fast);
                            CheckImages(at, run, expectedImages);
                            best[fast][0].Add(run.seconds, &run);
                        });
                        turn.push_back([&, fast] {
                            best[fast][1].Add(TimeCommandLine(movie, cliOut, fast, expectedImages),
                                              nullptr);
                        });
                    }
                    // Each goes first in its turn as often as the others, so that a slow spell
                    // of the machine hits all of them.
                    for (std::size_t j = 0; j < turn.size(); ++j) {
                        turn[(i + j) % turn.size()]();
                    }
                }
                for (const bool fast : {false, true}) {
                    const std::string mode = at + (fast ? "_fast" : "_normal");
                    Print(mode + "_window_s", best[fast][0].seconds);
                    Print(mode + "_cli_s", best[fast][1].seconds);
                    Print(mode + "_window_over_cli", best[fast][0].seconds / best[fast][1].seconds);
                    Print(mode + "_preview_fps", best[fast][0].previewFps);
                    Print(mode + "_preview_longest_gap_s", best[fast][0].longestGap);
                }
                // The preview where every frame or every tenth is written.
                const std::string gop = at.substr(0, at.rfind("_i"));
                for (const int interval : {1, 10}) {
                    Best preview;
                    const int images = (kPreviewRunFrames + interval - 1) / interval;
                    for (int i = 0; i < runs; ++i) {
                        const RunFigures run =
                            runner.RunByControls(interval, false, kPreviewRunFrames - 1);
                        CheckImages(at, run, images);
                        preview.Add(run.seconds, &run);
                    }
                    const std::string name = gop + "_i" + std::to_string(interval) + "_normal";
                    Print(name + "_preview_fps", preview.previewFps);
                    Print(name + "_preview_longest_gap_s", preview.longestGap);
                }
            }
        });
}

}  // namespace bench
