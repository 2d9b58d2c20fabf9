// Interval 60 in the dialog against ffmpeg's select filter.
#include "bench/export/ffmpeg_comparison.h"

#include <algorithm>
#include <cstdio>

#include "bench/export/bench_report.h"
#include "bench/export/dialog_runner.h"
#include "bench/export/fast_mode_figures.h"
#include "bench/process_tools.h"

namespace bench {
namespace {

// Times the dialog's export in normal and fast mode against an ffmpeg command that picks the same
// frames, and prints seconds, ratios and processor time. ForEachGopMovie makes each movie and
// hands it to a callback; PrintAgainstFfmpeg's callback runs the three contenders on it and keeps
// the quickest run of each. FfmpegEvery60Command and ForEachGopMovie are open to other benchmarks
// too. The interval below feeds the ffmpeg filter, the dialog runs, the expected image count and
// the printed names, so these change together.
constexpr int kInterval = 60;

struct FfmpegFigures {
    double seconds = -1.0;  // negative when it failed
    double cpuSeconds = 0.0;
};

// ffmpeg writing every 60th frame as JPEG at its quality 2.
FfmpegFigures RunFfmpeg(const std::filesystem::path& movie, const std::filesystem::path& out) {
    // Leftovers would mix with the new images, and ffmpeg does not create the folder of its output
    // pattern, so the folder is emptied and made again before the clock starts.
    std::filesystem::remove_all(out);
    std::filesystem::create_directories(out);
    FfmpegFigures figures;
    const Clock::time_point start = Clock::now();
    const bool done = RunProgram(FfmpegEvery60Command(movie, out), {}, &figures.cpuSeconds);
    if (done) {
        figures.seconds = SecondsSince(start);
    }
    std::filesystem::remove_all(out);
    return figures;
}

double TotalCpu(const CpuByGroup& cpu) {
    double total = 0.0;
    for (const auto& [group, seconds] : cpu) {
        total += seconds;
    }
    return total;
}

}  // namespace

std::vector<std::string> FfmpegEvery60Command(const std::filesystem::path& movie,
                                              const std::filesystem::path& out) {
    // The list goes to the program without a shell. The backslash before the comma is for ffmpeg's
    // filter parser, where a bare comma would start another filter. mod(n,60) is 0 for frames 0,
    // 60, 120 and so on, and not() turns that into a pick. Passthrough keeps ffmpeg from filling
    // the gaps between picked frames with duplicates.
    return {"ffmpeg",
            "-nostdin",
            "-hide_banner",
            "-loglevel",
            "error",
            "-i",
            movie.string(),
            "-vf",
            "select=not(mod(n\\," + std::to_string(kInterval) + "))",
            "-fps_mode",
            "passthrough",
            "-q:v",
            "2",
            (out / "%06d.jpg").string()};
}

// Movies are made one at a time, just before they are measured, so `measure` may already have
// printed figures for the first when the second fails and the result is false.
bool ForEachGopMovie(
    const std::filesystem::path& folder, int frames, const std::string& prefix,
    const std::function<void(const std::filesystem::path& movie, const std::string& at)>& measure) {
    if (!ProgramOnPath("ffmpeg")) {
        std::fprintf(stderr, "no ffmpeg: the comparison with it is left out\n");
        return false;
    }
    for (const int keyframeInterval : {250, 30}) {
        const std::filesystem::path movie = MakeGopMovie(folder, keyframeInterval, frames);
        if (movie.empty()) {
            std::fprintf(stderr, "ffmpeg could not make the keyframe-%d movie\n", keyframeInterval);
            return false;
        }
        measure(movie, prefix + "_gop" + std::to_string(keyframeInterval) + "_i" +
                           std::to_string(kInterval));
    }
    return true;
}

bool PrintAgainstFfmpeg(const std::string& prefix, const std::filesystem::path& folder, int frames,
                        int runs, pid_t xServer) {
    // Rounds up, since frame 0 is always picked: 600 frames give 10 images, 601 give 11.
    const int expectedImages = (frames + kInterval - 1) / kInterval;
    bool failed = false;
    const bool made = ForEachGopMovie(
        folder, frames, prefix, [&](const std::filesystem::path& movie, const std::string& at) {
            // The callback has no way to stop ForEachGopMovie, so after a failure the flag makes
            // it pass over the next movie.
            if (failed) {
                return;
            }
            DialogRunner runner(movie, folder / (prefix + "_runs"), xServer);
            FfmpegFigures ffmpeg;
            // The default of -1 marks a failure and would beat every real time, so the search for
            // the lowest starts from a huge value instead.
            ffmpeg.seconds = 1e9;
            RunFigures normal;
            RunFigures fast;
            normal.seconds = fast.seconds = 1e9;
            // The three take turns, so that a slow spell of the machine hits all of them.
            for (int i = 0; i < runs; ++i) {
                const FfmpegFigures ffmpegRun = RunFfmpeg(movie, folder / (prefix + "_ffmpeg"));
                if (ffmpegRun.seconds < 0) {
                    std::fprintf(stderr, "ffmpeg failed on %s\n", movie.c_str());
                    // Returning here skips all the printing below, so a movie on which ffmpeg
                    // failed gets no figures.
                    failed = true;
                    return;
                }
                if (ffmpegRun.seconds < ffmpeg.seconds) {
                    ffmpeg = ffmpegRun;
                }
                for (const int mode : {0, 1}) {
                    // The last frame is included in the run, hence frames - 1.
                    const RunFigures run = runner.Run(0, frames - 1, kInterval, mode);
                    // A wrong count is only reported; the run still competes for the best time.
                    if (run.images != expectedImages) {
                        std::fprintf(stderr, "%s: %d images instead of %d\n", at.c_str(),
                                     run.images, expectedImages);
                    }
                    RunFigures& best = mode == 0 ? normal : fast;
                    if (run.seconds < best.seconds) {
                        // Copies the whole record, so the processor time printed later comes from
                        // the same run as the seconds.
                        best = run;
                    }
                }
            }
            Print(at + "_ffmpeg_s", ffmpeg.seconds);
            Print(at + "_normal_s", normal.seconds);
            Print(at + "_fast_s", fast.seconds);
            Print(at + "_normal_over_ffmpeg", normal.seconds / ffmpeg.seconds);
            Print(at + "_fast_over_ffmpeg", fast.seconds / ffmpeg.seconds);
            // Processor time does not depend on what else the machine runs, as the times do.
            Print(at + "_ffmpeg_cpu_s", ffmpeg.cpuSeconds);
            Print(at + "_normal_cpu_s", TotalCpu(normal.cpu));
            Print(at + "_fast_cpu_s", TotalCpu(fast.cpu));
            for (const auto& [group, seconds] : normal.cpu) {
                // Processor seconds over elapsed seconds give a share of one core: 3 s of work in
                // a 2 s run prints 1.5, which is one and a half cores.
                Print(at + "_normal_cpu_" + group, seconds / normal.seconds);
            }
        });
    return made && !failed;
}

}  // namespace bench
