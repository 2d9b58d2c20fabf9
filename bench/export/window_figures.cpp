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

// The runs of one program in one mode: the best time, the processor time of that run, each
// run's time in turn, and the worst of the preview's figures over them.
struct Runs {
    double seconds = 1e9;
    double cpuSeconds = 0.0;
    std::vector<double> each;
    double previewFps = 1e9;
    double longestGap = 0.0;

    void Add(double runSeconds, double runCpuSeconds, const RunFigures* window) {
        each.push_back(runSeconds);
        if (runSeconds < seconds) {
            seconds = runSeconds;
            cpuSeconds = runCpuSeconds;
        }
        if (window != nullptr) {
            previewFps = std::min(previewFps, window->previewFrames / window->seconds);
            longestGap = std::max(longestGap, window->longestWithoutFrame);
        }
    }
};

// The median of the ratios of runs made in the same turn, close in time, so that a slow spell
// of the machine weighs on both.
double MedianOfPairs(const Runs& over, const Runs& under) {
    std::vector<double> ratios;
    for (std::size_t i = 0; i < over.each.size() && i < under.each.size(); ++i) {
        ratios.push_back(over.each[i] / under.each[i]);
    }
    if (ratios.empty()) {
        return 0.0;
    }
    std::sort(ratios.begin(), ratios.end());
    const std::size_t middle = ratios.size() / 2;
    return ratios.size() % 2 == 1 ? ratios[middle] : (ratios[middle - 1] + ratios[middle]) / 2;
}

// Every group's processor time, the X server's included: what the window's run cost the machine.
double TotalCpu(const CpuByGroup& cpu) {
    double total = 0.0;
    for (const auto& [group, seconds] : cpu) {
        total += seconds;
    }
    return total;
}

// `stillpick --export` into a fresh folder, timed from its start to its last image on disk.
// The time, and the processor time in `cpuSeconds`.
double TimeCommandLine(const std::filesystem::path& movie, const std::filesystem::path& out,
                       bool fast, int expectedImages, double& cpuSeconds) {
    std::filesystem::remove_all(out);
    std::vector<std::string> command = {STILLPICK_EXECUTABLE, "--export", "--quiet", "--every",
                                        std::to_string(kInterval)};
    if (fast) {
        command.push_back("--fast");
    }
    command.insert(command.end(), {"--out", out.string(), movie.string()});
    const auto start = std::chrono::system_clock::now();
    if (!RunProgram(command, {}, &cpuSeconds)) {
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
            Runs best[2][2];
            {
                // One for each core, so that every core has one to give up.
                const BusyProcesses busy(std::max(2, cores));
                for (int i = 0; i < runs; ++i) {
                    std::vector<std::function<void()>> turn;
                    for (const bool fast : {false, true}) {
                        turn.push_back([&, fast] {
                            const RunFigures run = runner.RunByControls(kInterval, fast);
                            CheckImages(at, run, expectedImages);
                            best[fast][0].Add(run.seconds, TotalCpu(run.cpu), &run);
                        });
                        turn.push_back([&, fast] {
                            double cpu = 0.0;
                            const double seconds =
                                TimeCommandLine(movie, cliOut, fast, expectedImages, cpu);
                            best[fast][1].Add(seconds, cpu, nullptr);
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
                    Print(mode + "_window_over_cli_paired_median",
                          MedianOfPairs(best[fast][0], best[fast][1]));
                    Print(mode + "_window_cpu_s", best[fast][0].cpuSeconds);
                    Print(mode + "_cli_cpu_s", best[fast][1].cpuSeconds);
                    Print(mode + "_preview_fps", best[fast][0].previewFps);
                    Print(mode + "_preview_longest_gap_s", best[fast][0].longestGap);
                }
                // The preview where every frame or every tenth is written.
                const std::string gop = at.substr(0, at.rfind("_i"));
                for (const int interval : {1, 10}) {
                    Runs preview;
                    const int images = (kPreviewRunFrames + interval - 1) / interval;
                    for (int i = 0; i < runs; ++i) {
                        const RunFigures run =
                            runner.RunByControls(interval, false, kPreviewRunFrames - 1);
                        CheckImages(at, run, images);
                        preview.Add(run.seconds, TotalCpu(run.cpu), &run);
                    }
                    const std::string name = gop + "_i" + std::to_string(interval) + "_normal";
                    Print(name + "_preview_fps", preview.previewFps);
                    Print(name + "_preview_longest_gap_s", preview.longestGap);
                }
            }
        });
}

}  // namespace bench
