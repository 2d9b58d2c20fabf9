// Interval 1 in the dialog with one writer, two and one per core, and ffmpeg writing every frame.
#include "bench/export/step_one_figures.h"

#include <algorithm>
#include <cstdio>
#include <thread>

#include "app/app_globals.h"
#include "bench/export/bench_report.h"
#include "bench/export/dialog_runner.h"
#include "bench/export/fast_mode_figures.h"
#include "bench/process_tools.h"
#include "images/image_files.h"
#include "images/image_writer_pool.h"
#include "source/movie_capture.h"

namespace bench {
namespace {

// ffmpeg writing the first `frames` frames, each as an image; seconds, negative when it failed.
double FfmpegEveryFrameSeconds(const std::filesystem::path& movie, const std::filesystem::path& out,
                               int frames, const std::string& extension) {
    // The output folder has to exist before ffmpeg writes numbered images into it. Clearing and
    // creating it happens before the clock starts, as does the final removal after it stops, so
    // neither counts in the time.
    std::filesystem::remove_all(out);
    std::filesystem::create_directories(out);
    // Each argument reaches ffmpeg as it stands, so paths with spaces need no quoting.
    // "passthrough" keeps ffmpeg from repeating or dropping frames to even out the rate.
    std::vector<std::string> command = {
        "ffmpeg",       "-nostdin",  "-hide_banner",         "-loglevel", "error",      "-i",
        movie.string(), "-frames:v", std::to_string(frames), "-fps_mode", "passthrough"};
    if (extension == "jpg") {
        command.insert(command.end(), {"-q:v", "2"});
    }
    // The output comes last because ffmpeg applies options to the file named after them. The
    // pattern numbers the images, 000001.jpg first, and the extension selects the format.
    command.push_back((out / ("%06d." + extension)).string());
    const Clock::time_point start = Clock::now();
    const bool done = RunProgram(command);
    const double seconds = SecondsSince(start);
    std::filesystem::remove_all(out);
    return done ? seconds : -1.0;
}

// The first `count` frames of the movie, decoded.
std::vector<cv::Mat> DecodedFrames(const std::filesystem::path& movie, int count) {
    std::vector<cv::Mat> frames;
    MovieCapture capture;
    cv::Mat frame;
    if (capture.Open(movie.string()) == OpenProblem::None) {
        while (static_cast<int>(frames.size()) < count &&
               capture.Read(frame) == ReadOutcome::Frame) {
            // Copying a cv::Mat shares its pixels, so without the clone a later Read into `frame`
            // could overwrite pictures already in the list.
            frames.push_back(frame.clone());
        }
    }
    return frames;
}

// Frames per second of `writers` encoding frames already decoded, the bytes then dropped: how far
// the pool scales when no decoding shares the processor.
double EncodingOnlyFps(const std::vector<cv::Mat>& decoded, const std::string& extension,
                       int writers) {
    // Submit takes the frames away by move while `decoded` is needed again for further
    // measurements, so copies are made, before the clock starts.
    std::vector<cv::Mat> frames;
    for (const cv::Mat& frame : decoded) {
        frames.push_back(frame.clone());
    }
    // This sink ignores the encoded bytes and returns an empty optional, meaning no write failure.
    ImageWriterPool pool(writers, {}, [](const std::string&, const std::vector<uchar>&) {
        return std::optional<platform::WriteFailure>();
    });
    const Clock::time_point start = Clock::now();
    for (cv::Mat& frame : frames) {
        pool.Submit("frame." + extension, std::move(frame));
    }
    // The clock is read only after Finish, so that encoding still pending after the last Submit
    // belongs to the measured time.
    pool.Finish();
    return static_cast<double>(decoded.size()) / SecondsSince(start);
}

}  // namespace

bool PrintStepOneFigures(const std::string& prefix, const std::filesystem::path& folder,
                         int movieFrames, int frames, int runs, pid_t xServer) {
    const std::filesystem::path movie = MakeGopMovie(folder, 30, movieFrames);
    if (movie.empty()) {
        std::fprintf(stderr, "ffmpeg could not make the keyframe-30 movie\n");
        return false;
    }
    // Asking for 500 frames of a 300-frame movie measures 300; otherwise the image count below
    // could not match and the rates would be too high.
    frames = std::min(frames, movieFrames);
    // hardware_concurrency may return 0 when the count is unknown; at least one writer is needed.
    const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    const std::string savedExtension = g_imageExt;
    const int savedWriters = g_imageWriters;
    DialogRunner runner(movie, folder / (prefix + "step1_runs"), xServer);
    const std::vector<cv::Mat> decoded = DecodedFrames(movie, 60);
    for (const std::string extension : {"jpg", "png"}) {
        const std::string format = extension == "jpg" ? "jpeg" : "png";
        const std::string at = prefix + "step1_" + format;
        // The order matters: the ratios below take index 0 as the single writer and index 2 as one
        // writer per core, which is requested with 0.
        const struct {
            const char* name;
            int writers;
        } pools[] = {{"one_writer", 1}, {"two_writers", 2}, {"writer_per_core", 0}};
        // Rates start at 0 and are raised by max; ffmpeg's time starts huge and is lowered by min,
        // with failed runs (-1) left out.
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
        // The program's settings are put back as soon as the dialog runs of this format end; the
        // encoding-only part gets extension and writers as arguments.
        g_imageExt = savedExtension;
        g_imageWriters = savedWriters;
        for (int p = 0; p < 3; ++p) {
            Print(at + "_" + pools[p].name + "_fps", best[p]);
        }
        Print(at + "_writers_per_core", cores);
        Print(at + "_ffmpeg_s", ffmpeg);
        Print(at + "_pool_over_one_writer", best[2] / best[0]);
        // A ratio of times, so below 1 means the dialog was faster: 300 frames at 150 per second
        // are 2 s, against 4 s for ffmpeg gives 0.5.
        Print(at + "_over_ffmpeg", (frames / best[2]) / ffmpeg);
        double encodingOnly[2] = {0.0, 0.0};
        for (int i = 0; i < runs; ++i) {
            encodingOnly[0] = std::max(encodingOnly[0], EncodingOnlyFps(decoded, extension, 1));
            encodingOnly[1] = std::max(encodingOnly[1], EncodingOnlyFps(decoded, extension, cores));
        }
        Print(at + "_encoding_only_one_writer_fps", encodingOnly[0]);
        Print(at + "_encoding_only_pool_over_one_writer", encodingOnly[1] / encodingOnly[0]);
    }
    return true;
}

}  // namespace bench
