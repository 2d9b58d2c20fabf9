// Measures the continuous export. First on a 1920 x 1080 movie of 900 frames that it makes
// (H.264 where OpenCV's writer can, else MPEG-4): plain decoding and reading for reference, then
// the real dialog's worker, preview hand-off included, in normal and fast mode, and the peak
// memory of a short and a long run, each in a process of its own. Then fast mode against normal
// mode and plain decoding on a long-GOP and a short-GOP 1080p H.264 movie made with ffmpeg.
// Then every 60th frame of those two movies written in the dialog next to the ffmpeg command
// that does the same, and every frame of the first 300 written with one image writer, two and
// one per core next to ffmpeg writing them: on the offscreen platform and, when an X server can
// be started with xvfb-run, in a real window, where painting costs what it costs a user.
// Prints "name value" lines.
//   bench_export [folder] [frames] [runs] [sections]
//       folder    the movies and images go there (the movies are kept and used again next
//                 time); without it, a temporary folder that is removed
//       frames    the length of the two GOP movies (1500)
//       runs      each figure of those movies is the best of this many runs (3)
//       sections  a comma-separated choice of basic, gop, i60, cli, step1, x11, loaded, window,
//                 colour, metadata and encoders (all); cli runs the command line against ffmpeg
//                 on the cores given (run the bench under taskset for fewer); x11 runs the chosen
//                 i60 and step1 sections again in a real window; loaded runs the window's normal
//                 mode against the command line and ffmpeg on two cores beside busy low-priority
//                 processes; window runs the window as a user starts it against the command line
//                 in both modes, on every core and on two, with the preview's frames a second;
//                 metadata prices the images' tags; encoders writes every frame of 600 against
//                 ffmpeg
#include <QApplication>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "app/app_globals.h"
#include "app/stillpick_app.h"
#include "app/stillpick_dlg.h"
#include "bench/export/bench_report.h"
#include "bench/export/cli_figures.h"
#include "bench/export/colour_figures.h"
#include "bench/export/dialog_runner.h"
#include "bench/export/encoder_figures.h"
#include "bench/export/fast_mode_figures.h"
#include "bench/export/ffmpeg_comparison.h"
#include "bench/export/loaded_figures.h"
#include "bench/export/metadata_figures.h"
#include "bench/export/step_one_figures.h"
#include "bench/export/timed_walk.h"
#include "bench/export/window_figures.h"
#include "bench/process_tools.h"
#include "bench/unanswered_prompts.h"
#include "images/image_target.h"
#include "images/image_writer_pool.h"
#include "platform/prompts.h"

namespace {

using bench::Clock;
using bench::Print;
using bench::SecondsSince;

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kFrames = 900;
constexpr double kFps = 30.0;
// The frames written by each interval-1 run: enough for the writers to settle into their pace,
// few enough to keep the folder of 1080p images small.
constexpr int kStepOneFrames = 300;
// The frames of the encoders' section: every one of them written.
constexpr int kEncoderFrames = 600;
// The argument that makes this program the child that measures in a real window.
constexpr const char* kWindowChild = "--window-child";

// A picture with detail everywhere, panned a little each frame, so that the encoder has real
// work and the decoder a realistic load: H.264 through ffmpeg's libx264, else MPEG-4 Part 2.
bool MakeMovie(const std::filesystem::path& path, bool h264) {
    const std::string command =
        "ffmpeg -nostdin -hide_banner -loglevel error -y -f rawvideo -pix_fmt bgr24 -s " +
        std::to_string(kWidth) + "x" + std::to_string(kHeight) + " -framerate " +
        std::to_string(static_cast<int>(kFps)) + " -i - " +
        (h264 ? "-c:v libx264 -pix_fmt yuv420p" : "-c:v mpeg4 -q:v 3") + " '" + path.string() + "'";
    FILE* pipe = ::popen(command.c_str(), "w");
    if (pipe == nullptr) {
        return false;
    }
    cv::Mat scene(kHeight + 200, kWidth + kFrames * 2, CV_8UC3);
    cv::randu(scene, cv::Scalar::all(0), cv::Scalar::all(255));
    cv::GaussianBlur(scene, scene, cv::Size(0, 0), 3.0);
    for (int x = 0; x < scene.cols; x += 97) {
        cv::line(scene, {x, 0}, {x + 300, scene.rows}, cv::Scalar(40, 200, 90), 5);
    }
    bool written = true;
    for (int i = 0; i < kFrames && written; ++i) {
        const cv::Rect view(i * 2, (i % 200) / 2, kWidth, kHeight);
        cv::Mat frame = scene(view).clone();
        cv::putText(frame, std::to_string(i), {80, 200}, cv::FONT_HERSHEY_SIMPLEX, 6,
                    cv::Scalar(255, 255, 255), 12);
        const std::size_t bytes = frame.total() * frame.elemSize();
        written = std::fwrite(frame.data, 1, bytes, pipe) == bytes;
    }
    return ::pclose(pipe) == 0 && written;
}

// Frames per second of ffmpeg decoding the movie, its frames then dropped, as they come out of
// the decoder or (`bgr`) converted to blue-green-red as a plain read loop makes them.
double FfmpegReadFps(const std::filesystem::path& movie, bool bgr) {
    std::vector<std::string> command = {"ffmpeg",       "-nostdin",  "-hide_banner",
                                        "-loglevel",    "error",     "-i",
                                        movie.string(), "-frames:v", std::to_string(kFrames)};
    if (bgr) {
        command.insert(command.end(), {"-pix_fmt", "bgr24"});
    }
    command.insert(command.end(), {"-f", "null", "-"});
    const Clock::time_point start = Clock::now();
    return bench::RunProgram(command) ? kFrames / SecondsSince(start) : 0.0;
}

// The peak resident size of this process so far.
double PeakMemoryMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

// Child process: one run over frames 0 to `end`, then its peak memory.
int PeakMemoryRun(const std::filesystem::path& movie, int end) {
    const std::filesystem::path folder = movie.parent_path() / ("peak" + std::to_string(end));
    {
        bench::DialogRunner runner(movie, folder);
        runner.Run(0, end - 1, 60, 0);
    }
    std::filesystem::remove_all(folder);
    std::printf("%.3f\n", PeakMemoryMb());
    return 0;
}

double PeakMemoryOfRunMb(const char* self, const std::filesystem::path& movie, int end) {
    const std::string command = std::string("\"") + self + "\" --peak-run \"" + movie.string() +
                                "\" " + std::to_string(end);
    FILE* child = popen(command.c_str(), "r");
    if (child == nullptr) {
        return 0.0;
    }
    double megabytes = 0.0;
    if (std::fscanf(child, "%lf", &megabytes) != 1) {
        megabytes = 0.0;
    }
    pclose(child);
    return megabytes;
}

// Frames of the range per second in one run.
double RangeFps(bench::DialogRunner& runner, int end, int interval, int fastMode) {
    return end / runner.Run(0, end - 1, interval, fastMode).seconds;
}

// The walk alone on the program's capture, every frame read, nothing shown: what the worker
// would do without the preview. Frames of the range per second.
double WalkWithoutPreviewFps(const std::filesystem::path& folder, int end, int interval) {
    const std::filesystem::path out = folder / "walk";
    std::filesystem::create_directories(out);
    ImageFileTarget target(ImageNames(out.string() + "/", "walk", "jpg"),
                           ImageWriterPool::OnePerCore());
    const bench::TimedWalk walk = bench::TimeWalk(g_capture, target, end, interval, false);
    std::filesystem::remove_all(out);
    return end / walk.seconds;
}

// The first movie's figures: reading, runs in the dialog, peak memory.
bool PrintBasicFigures(const char* self, const std::filesystem::path& folder) {
    // A movie left in a given folder by an earlier run is used again.
    std::filesystem::path movie = folder / "bench_h264.mp4";
    bool h264 = true;
    if (std::filesystem::exists(folder / "bench_mp4v.mp4")) {
        h264 = false;
        movie = folder / "bench_mp4v.mp4";
    } else if (!std::filesystem::exists(movie) && !MakeMovie(movie, true)) {
        h264 = false;
        movie = folder / "bench_mp4v.mp4";
        if (!MakeMovie(movie, false)) {
            std::fprintf(stderr, "cannot write the benchmark movie\n");
            return false;
        }
    }
    Print("movie_h264", h264 ? 1 : 0);
    Print("movie_frames", kFrames);

    const double decodeOnly = FfmpegReadFps(movie, false);
    const double readLoop = FfmpegReadFps(movie, true);
    Print("decode_only_fps", decodeOnly);
    Print("read_loop_fps", readLoop);
    {
        bench::DialogRunner runner(movie, folder / "runs");
        const double normal60 = RangeFps(runner, kFrames, 60, 0);
        Print("export_normal_step60_fps", normal60);
        Print("export_fast_step60_fps", RangeFps(runner, kFrames, 60, 1));
        // Every frame written as a 1080p JPEG: 300 frames keep the folder at about 200 MB.
        Print("export_normal_step1_fps", RangeFps(runner, 300, 1, 0));
        Print("ratio_normal_step60_to_read_loop", normal60 / readLoop);
        Print("walk_without_preview_normal_step60_fps",
              WalkWithoutPreviewFps(folder / "runs", kFrames, 60));
    }
    const double peak300 = PeakMemoryOfRunMb(self, movie, 300);
    const double peak900 = PeakMemoryOfRunMb(self, movie, kFrames);
    Print("peak_rss_mb_300_frames", peak300);
    Print("peak_rss_mb_900_frames", peak900);
    if (peak300 <= 0 || peak900 <= 0) {
        std::fprintf(stderr, "a peak-memory run failed\n");
        return false;
    }
    Print("peak_rss_ratio_900_to_300", peak900 / peak300);
    return true;
}

bool Wanted(const std::string& sections, const std::string& section) {
    return ("," + sections + ",").find("," + section + ",") != std::string::npos;
}

// Runs this program again on an X server started by xvfb-run, for the window figures, with
// `prefix` in front (taskset); false when no X server can be started (the section is then left
// out).
bool RunWindowChild(const std::filesystem::path& folder, int frames, int runs,
                    const std::string& sections, const std::vector<std::string>& prefix = {}) {
    const std::optional<std::string> output = bench::RunSelfInWindow(
        {kWindowChild, folder.string(), std::to_string(frames), std::to_string(runs), sections},
        prefix);
    if (output) {
        std::fputs(output->c_str(), stdout);
        std::fflush(stdout);
    }
    return output.has_value();
}

// Two of the cores this process may use (the last two), for taskset: a small machine's share.
std::string TwoCores() {
    cpu_set_t cores;
    CPU_ZERO(&cores);
    sched_getaffinity(0, sizeof cores, &cores);
    std::vector<int> usable;
    for (int core = 0; core < CPU_SETSIZE; ++core) {
        if (CPU_ISSET(core, &cores)) {
            usable.push_back(core);
        }
    }
    if (usable.size() < 2) {
        return usable.empty() ? "0" : std::to_string(usable[0]);
    }
    return std::to_string(usable[usable.size() - 2]) + "," + std::to_string(usable.back());
}

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    CStillpickApp::SetUpFramework(application);
    bench::UnansweredPrompts prompts;
    platform::InstallPrompts(&prompts);
    if (argc == 4 && std::string(argv[1]) == "--peak-run") {
        return PeakMemoryRun(argv[2], std::atoi(argv[3]));
    }
    if (argc == 6 && std::string(argv[1]) == kWindowChild) {
        // Managed as on a desktop.
        const bench::WindowManager windowManager;
        const pid_t xServer = bench::SiblingXServer();
        const int frames = std::atoi(argv[3]);
        const int runs = std::atoi(argv[4]);
        bool done = true;
        if (Wanted(argv[5], "i60")) {
            done = bench::PrintAgainstFfmpeg("x11", argv[2], frames, runs, xServer) && done;
        }
        if (Wanted(argv[5], "step1")) {
            done = bench::PrintStepOneFigures("x11_", argv[2], frames, kStepOneFrames, runs,
                                              xServer) &&
                   done;
        }
        if (Wanted(argv[5], "loaded")) {
            done = bench::PrintLoadedFigures("x11_loaded", argv[2], frames, runs, xServer) && done;
        }
        for (const char* window : {"x11_window", "x11_window_two"}) {
            if (Wanted(argv[5], window)) {
                done = bench::PrintWindowFigures(window, argv[2], frames, runs, xServer) && done;
            }
        }
        platform::InstallPrompts(nullptr);
        return done ? 0 : 1;
    }

    const bool ownFolder = argc < 2;
    const int gopFrames = argc > 2 ? std::max(300, std::atoi(argv[2])) : 1500;
    const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 3;
    const std::string sections =
        argc > 4 ? argv[4] : "basic,gop,i60,cli,step1,x11,loaded,window,colour,metadata,encoders";
    const std::filesystem::path folder = ownFolder
                                             ? std::filesystem::temp_directory_path() /
                                                   ("stillpick-bench-" + std::to_string(getpid()))
                                             : std::filesystem::path(argv[1]);
    std::filesystem::create_directories(folder);

    bool measured = true;
    if (Wanted(sections, "basic")) {
        measured = PrintBasicFigures(argv[0], folder) && measured;
    }
    if (Wanted(sections, "gop")) {
        measured = bench::PrintFastModeFigures(folder, gopFrames, runs) && measured;
    }
    if (Wanted(sections, "i60")) {
        measured = bench::PrintAgainstFfmpeg("offscreen", folder, gopFrames, runs, 0) && measured;
    }
    if (Wanted(sections, "cli")) {
        measured = bench::PrintCliFigures(folder, gopFrames, runs) && measured;
    }
    if (Wanted(sections, "step1")) {
        measured =
            bench::PrintStepOneFigures("", folder, gopFrames, kStepOneFrames, runs, 0) && measured;
    }
    if (Wanted(sections, "metadata")) {
        measured = bench::PrintMetadataFigures(folder, runs) && measured;
    }
    if (Wanted(sections, "x11")) {
        // Painting in a real window costs what the offscreen platform hides.
        // The loaded section has a child of its own, below.
        std::string windowSections;
        for (const char* section : {"i60", "step1"}) {
            if (Wanted(sections, section)) {
                windowSections += std::string(windowSections.empty() ? "" : ",") + section;
            }
        }
        RunWindowChild(folder, gopFrames, runs, windowSections);
    }
    if (Wanted(sections, "loaded")) {
        // On two cores, as a small machine has them, shared with the X server, the window
        // manager and the busy processes, so that the comparison means the same on any machine.
        RunWindowChild(folder, gopFrames, runs, "loaded", {"taskset", "-c", TwoCores()});
    }

    if (Wanted(sections, "window")) {
        // As a user runs it: in a real window, on every core and on two, beside busy processes.
        RunWindowChild(folder, gopFrames, runs, "x11_window");
        RunWindowChild(folder, gopFrames, runs, "x11_window_two", {"taskset", "-c", TwoCores()});
    }

    if (Wanted(sections, "colour")) {
        measured = bench::PrintColourFigures(folder, runs) && measured;
    }
    if (Wanted(sections, "encoders")) {
        measured = bench::PrintEncoderFigures(folder, kEncoderFrames, runs) && measured;
    }

    platform::InstallPrompts(nullptr);
    if (ownFolder) {
        std::filesystem::remove_all(folder);
    }
    return measured ? 0 : 1;
}
