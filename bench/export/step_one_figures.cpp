// Interval 1 in the dialog with one writer, two and one per core, and ffmpeg writing every frame.
#include "bench/export/step_one_figures.h"

#include <algorithm>
#include <cstdio>
#include <thread>

#include "bench/export/bench_report.h"
#include "bench/export/dialog_runner.h"
#include "bench/export/fast_mode_figures.h"
#include "bench/export/process_tools.h"
#include "export/image_files.h"
#include "export/image_writer_pool.h"

namespace bench {
namespace {

// ffmpeg writing the first `frames` frames, each as an image; seconds, negative when it failed.
double FfmpegEveryFrameSeconds(const std::filesystem::path& movie, const std::filesystem::path& out,
                               int frames, const std::string& extension) {
    std::filesystem::remove_all(out);
    std::filesystem::create_directories(out);
    std::vector<std::string> command = {
        "ffmpeg",       "-nostdin",  "-hide_banner",         "-loglevel", "error",      "-i",
        movie.string(), "-frames:v", std::to_string(frames), "-fps_mode", "passthrough"};
    if (extension == "jpg") {
        command.insert(command.end(), {"-q:v", "2"});
    }
    command.push_back((out / ("%06d." + extension)).string());
    const Clock::time_point start = Clock::now();
    const bool done = RunProgram(command);
    const double seconds = SecondsSince(start);
    std::filesystem::remove_all(out);
    return done ? seconds : -1.0;
}

}  // namespace

bool PrintStepOneFigures(const std::string& prefix, const std::filesystem::path& folder,
                         int movieFrames, int frames, int runs, pid_t xServer) {
    const std::filesystem::path movie = MakeGopMovie(folder, 30, movieFrames);
    if (movie.empty()) {
        std::fprintf(stderr, "ffmpeg could not make the keyframe-30 movie\n");
        return false;
    }
    frames = std::min(frames, movieFrames);
    const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    const std::string savedExtension = g_imageExt;
    const int savedWriters = g_imageWriters;
    DialogRunner runner(movie, folder / (prefix + "step1_runs"), xServer);
    for (const std::string extension : {"jpg", "png"}) {
        const std::string format = extension == "jpg" ? "jpeg" : "png";
        const std::string at = prefix + "step1_" + format;
        const struct {
            const char* name;
            int writers;
        } pools[] = {{"one_writer", 1}, {"two_writers", 2}, {"writer_per_core", 0}};
        double best[3] = {0.0, 0.0, 0.0};
        double ffmpeg = 1e9;
        // They take turns, so that a slow spell of the machine hits all of them.
        for (int i = 0; i < runs; ++i) {
            for (int p = 0; p < 3; ++p) {
                g_imageExt = extension;
                g_imageWriters = pools[p].writers;
                const RunFigures run = runner.Run(0, frames - 1, 1, 0);
                if (run.images != frames) {
                    std::fprintf(stderr, "%s_%s: %d images instead of %d\n", at.c_str(),
                                 pools[p].name, run.images, frames);
                }
                best[p] = std::max(best[p], frames / run.seconds);
            }
            const double seconds = FfmpegEveryFrameSeconds(
                movie, folder / (prefix + "step1_ffmpeg"), frames, extension);
            if (seconds > 0) {
                ffmpeg = std::min(ffmpeg, seconds);
            }
        }
        g_imageExt = savedExtension;
        g_imageWriters = savedWriters;
        for (int p = 0; p < 3; ++p) {
            Print(at + "_" + pools[p].name + "_fps", best[p]);
        }
        Print(at + "_writers_per_core", cores);
        Print(at + "_ffmpeg_s", ffmpeg);
        Print(at + "_pool_over_one_writer", best[2] / best[0]);
        Print(at + "_over_ffmpeg", (frames / best[2]) / ffmpeg);
    }
    return true;
}

}  // namespace bench
