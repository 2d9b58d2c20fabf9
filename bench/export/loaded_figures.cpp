// The window's run against the command line's beside busy low-priority processes.
#include "bench/export/loaded_figures.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "bench/export/bench_report.h"
#include "bench/export/dialog_runner.h"
#include "bench/export/fast_mode_figures.h"
#include "bench/export/ffmpeg_comparison.h"
#include "bench/process_tools.h"

namespace bench {
namespace {

constexpr int kInterval = 60;

struct Timed {
    double seconds = 1e9;
    double cpuSeconds = 0.0;
};

int ImagesIn(const std::filesystem::path& folder) {
    int images = 0;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        images += entry.is_regular_file() ? 1 : 0;
    }
    return images;
}

// One program's run into a fresh folder, timed until it has ended with every image on disk.
Timed TimeProgram(const std::vector<std::string>& command, const std::filesystem::path& out,
                  int expectedImages, const std::string& what) {
    std::filesystem::remove_all(out);
    std::filesystem::create_directories(out);
    Timed timed;
    const Clock::time_point start = Clock::now();
    if (!RunProgram(command, {}, &timed.cpuSeconds)) {
        std::fprintf(stderr, "%s failed\n", what.c_str());
        return Timed{};
    }
    timed.seconds = SecondsSince(start);
    if (const int images = ImagesIn(out); images != expectedImages) {
        std::fprintf(stderr, "%s: %d images instead of %d\n", what.c_str(), images, expectedImages);
    }
    std::filesystem::remove_all(out);
    return timed;
}

}  // namespace

bool PrintLoadedFigures(const std::string& prefix, const std::filesystem::path& folder, int frames,
                        int runs, pid_t xServer) {
    const int expectedImages = (frames + kInterval - 1) / kInterval;
    const int cores = UsableCores();
    Print(prefix + "_cores", cores);
    return ForEachGopMovie(
        folder, frames, prefix, [&](const std::filesystem::path& movie, const std::string& at) {
            DialogRunner runner(movie, folder / (prefix + "_runs"), xServer);
            const std::filesystem::path cliOut = folder / (prefix + "_cli");
            const std::filesystem::path ffmpegOut = folder / (prefix + "_ffmpeg");
            const std::vector<std::string> cli = {
                STILLPICK_EXECUTABLE,      "--export", "--quiet",       "--every",
                std::to_string(kInterval), "--out",    cliOut.string(), movie.string()};
            const std::vector<std::string> ffmpeg = FfmpegEvery60Command(movie, ffmpegOut);
            Timed best[3];
            RunFigures normal;
            normal.seconds = 1e9;
            {
                // As many as the cores, so that each core has one to give up.
                const BusyProcesses busy(std::max(2, cores));
                // The three take turns, so that a slow spell of the machine hits all of them,
                // each going first in its turn as often as the others.
                for (int i = 0; i < runs; ++i) {
                    const auto runWindow = [&] {
                        const RunFigures run = runner.Run(0, frames - 1, kInterval, 0);
                        if (run.images != expectedImages) {
                            std::fprintf(stderr, "%s: %d images instead of %d\n", at.c_str(),
                                         run.images, expectedImages);
                        }
                        if (run.seconds < normal.seconds) {
                            normal = run;
                        }
                    };
                    const auto runCli = [&] {
                        const Timed cliRun = TimeProgram(cli, cliOut, expectedImages, at + " cli");
                        best[1] = cliRun.seconds < best[1].seconds ? cliRun : best[1];
                    };
                    const auto runFfmpeg = [&] {
                        const Timed ffmpegRun =
                            TimeProgram(ffmpeg, ffmpegOut, expectedImages, at + " ffmpeg");
                        best[2] = ffmpegRun.seconds < best[2].seconds ? ffmpegRun : best[2];
                    };
                    const std::function<void()> turn[] = {runWindow, runCli, runFfmpeg};
                    for (int j = 0; j < 3; ++j) {
                        turn[(i + j) % 3]();
                    }
                }
            }
            double normalCpu = 0.0;
            for (const auto& [group, seconds] : normal.cpu) {
                normalCpu += group == "xserver" ? 0.0 : seconds;
            }
            Print(at + "_normal_s", normal.seconds);
            Print(at + "_cli_s", best[1].seconds);
            Print(at + "_ffmpeg_s", best[2].seconds);
            Print(at + "_normal_over_cli", normal.seconds / best[1].seconds);
            Print(at + "_normal_over_ffmpeg", normal.seconds / best[2].seconds);
            Print(at + "_cli_over_ffmpeg", best[1].seconds / best[2].seconds);
            Print(at + "_normal_cores", normalCpu / normal.seconds);
            Print(at + "_cli_cores", best[1].cpuSeconds / best[1].seconds);
            Print(at + "_ffmpeg_cores", best[2].cpuSeconds / best[2].seconds);
            for (const auto& [group, seconds] : normal.cpu) {
                Print(at + "_normal_cpu_" + group, seconds / normal.seconds);
            }
            for (const auto& [group, seconds] : normal.wait) {
                Print(at + "_normal_wait_" + group, seconds / normal.seconds);
            }
            Print(at + "_normal_codec_same_core", normal.codecSameCore);
            Print(at + "_normal_preview_paints_per_s", normal.previewPaints / normal.seconds);
        });
}

}  // namespace bench
