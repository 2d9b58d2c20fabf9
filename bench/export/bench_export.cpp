// Measures the continuous export. First on a 1920 x 1080 movie of 900 frames that it makes
// (H.264 where OpenCV's writer can, else MPEG-4): plain decoding and reading for reference, then
// the real dialog's worker, preview hand-off included, in normal and fast mode, and the peak
// memory of a short and a long run, each in a process of its own. Then fast mode against normal
// mode and plain decoding on a long-GOP and a short-GOP 1080p H.264 movie made with ffmpeg.
// Prints "name value" lines.
//   bench_export [folder] [frames] [runs]
//       folder  the movies and images go there (the movies are kept and used again next time);
//               without it, a temporary folder that is removed
//       frames  the length of the two GOP movies (1500)
//       runs    each fast-mode figure is the best of this many runs (3)
#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include <sys/resource.h>
#include <unistd.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/videoio.hpp>

#include "app/stillpick_app.h"
#include "app/stillpick_dlg.h"
#include "bench/export/bench_report.h"
#include "bench/export/fast_mode_figures.h"
#include "bench/export/timed_walk.h"
#include "export/image_target.h"
#include "platform/prompts.h"
#include "source/movie_capture.h"

namespace {

using bench::Clock;
using bench::Print;
using bench::SecondsSince;

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kFrames = 900;
constexpr double kFps = 30.0;

// A picture with detail everywhere, panned a little each frame, so that the encoder has real
// work and the decoder a realistic load.
bool MakeMovie(const std::filesystem::path& path, bool h264) {
    const int fourcc = h264 ? cv::VideoWriter::fourcc('a', 'v', 'c', '1')
                            : cv::VideoWriter::fourcc('m', 'p', '4', 'v');
    cv::VideoWriter writer(path.string(), cv::CAP_FFMPEG, fourcc, kFps, cv::Size(kWidth, kHeight));
    if (!writer.isOpened()) {
        return false;
    }
    cv::Mat scene(kHeight + 200, kWidth + kFrames * 2, CV_8UC3);
    cv::randu(scene, cv::Scalar::all(0), cv::Scalar::all(255));
    cv::GaussianBlur(scene, scene, cv::Size(0, 0), 3.0);
    for (int x = 0; x < scene.cols; x += 97) {
        cv::line(scene, {x, 0}, {x + 300, scene.rows}, cv::Scalar(40, 200, 90), 5);
    }
    for (int i = 0; i < kFrames; ++i) {
        const cv::Rect view(i * 2, (i % 200) / 2, kWidth, kHeight);
        cv::Mat frame = scene(view).clone();
        cv::putText(frame, std::to_string(i), {80, 200}, cv::FONT_HERSHEY_SIMPLEX, 6,
                    cv::Scalar(255, 255, 255), 12);
        writer.write(frame);
    }
    writer.release();
    return true;
}

double DecodeOnlyFps(const std::filesystem::path& movie) {
    cv::VideoCapture capture(movie.string(), cv::CAP_FFMPEG);
    const Clock::time_point start = Clock::now();
    int frames = 0;
    while (frames < kFrames && capture.grab()) {
        ++frames;
    }
    return frames / SecondsSince(start);
}

double ReadLoopFps(const std::filesystem::path& movie) {
    cv::VideoCapture capture(movie.string(), cv::CAP_FFMPEG);
    const Clock::time_point start = Clock::now();
    int frames = 0;
    cv::Mat frame;
    while (frames < kFrames) {
        capture >> frame;
        if (frame.empty()) {
            break;
        }
        ++frames;
    }
    return frames / SecondsSince(start);
}

// Nobody answers prompts in a benchmark: a message means a run did not happen as measured, so
// the benchmark ends there rather than print figures of nothing.
class NoPrompts final : public platform::Prompts {
public:
    platform::MessageAnswer ShowMessage(QWidget*, const std::string& text, platform::MessageButtons,
                                        platform::MessageIcon) override {
        std::fprintf(stderr, "unexpected message: %s\n", text.c_str());
        std::_Exit(1);
    }
    std::optional<std::string> ChooseOpenFile(QWidget*) override { return std::nullopt; }
    std::optional<std::string> ChooseFolder(QWidget*, const std::string&,
                                            const std::string&) override {
        return std::nullopt;
    }
};

// The peak resident size of this process so far.
double PeakMemoryMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

// Waits on the event loop, as the program does, until the predicate holds.
void RunEventsUntil(const std::function<bool()>& done) {
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (done()) {
            loop.quit();
        }
    });
    poll.start(5);
    if (!done()) {
        loop.exec();
    }
}

class ExportBench {
public:
    ExportBench(const std::filesystem::path& movie, const std::filesystem::path& folder)
        : m_folder(folder) {
        // The runs' output folders are made one level below it, as a user's would be.
        std::filesystem::create_directories(m_folder);
        m_dialog.Create();
        m_dialog.show();
        m_dialog.m_moviePath = movie.string();
        m_dialog.UpdateData(false);
        m_dialog.OpenMovie();
        // The capture reads the movie's frame table on a thread of its own once it is opened;
        // the runs are measured after that.
        const Clock::time_point start = Clock::now();
        RunEventsUntil([&] { return g_capture.FrameTableComplete() || SecondsSince(start) > 60; });
    }

    // The walk alone on the program's capture, every frame read, nothing shown: what the worker
    // would do without the preview. Frames of the range per second.
    double WalkWithoutPreview(int end, int interval) {
        const std::filesystem::path out = m_folder / ("walk" + std::to_string(++m_runs));
        std::filesystem::create_directories(out);
        ImageFileTarget target(out.string() + "/", "walk");
        const bench::TimedWalk walk = bench::TimeWalk(g_capture, target, end, interval, false);
        std::filesystem::remove_all(out);
        return end / walk.seconds;
    }

    // Frames of the range walked per second by one run.
    double Run(int start, int end, int interval, int fastMode) {
        const std::filesystem::path out = m_folder / ("run" + std::to_string(++m_runs));
        m_dialog.m_outputFolder = out.string();
        m_dialog.m_interval = interval;
        m_dialog.m_fastMode = fastMode;
        m_dialog.m_bar.m_startFrame = start;
        m_dialog.m_bar.m_endFrame = end;
        m_dialog.UpdateData(false);
        const Clock::time_point begin = Clock::now();
        m_dialog.OnStartExport();
        RunEventsUntil([] { return !g_exporting; });
        const double seconds = SecondsSince(begin);
        QCoreApplication::processEvents();
        std::filesystem::remove_all(out);
        return (end - start) / seconds;
    }

private:
    std::filesystem::path m_folder;
    CStillpickDlg m_dialog;
    int m_runs = 0;
};

// Child process: one run over frames 0 to `end`, then its peak memory.
int PeakMemoryRun(const std::filesystem::path& movie, int end) {
    const std::filesystem::path folder = movie.parent_path() / ("peak" + std::to_string(end));
    {
        ExportBench bench(movie, folder);
        bench.Run(0, end, 60, 0);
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

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    CStillpickApp::SetUpFramework(application);
    NoPrompts prompts;
    platform::InstallPrompts(&prompts);
    if (argc == 4 && std::string(argv[1]) == "--peak-run") {
        return PeakMemoryRun(argv[2], std::atoi(argv[3]));
    }

    const bool ownFolder = argc < 2;
    const int gopFrames = argc > 2 ? std::max(300, std::atoi(argv[2])) : 1500;
    const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 3;
    const std::filesystem::path folder = ownFolder
                                             ? std::filesystem::temp_directory_path() /
                                                   ("stillpick-bench-" + std::to_string(getpid()))
                                             : std::filesystem::path(argv[1]);
    std::filesystem::create_directories(folder);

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
            return 1;
        }
    }
    Print("movie_h264", h264 ? 1 : 0);
    Print("movie_frames", kFrames);

    const double decodeOnly = DecodeOnlyFps(movie);
    const double readLoop = ReadLoopFps(movie);
    Print("decode_only_fps", decodeOnly);
    Print("read_loop_fps", readLoop);
    {
        ExportBench bench(movie, folder);
        const double normal60 = bench.Run(0, kFrames, 60, 0);
        Print("export_normal_step60_fps", normal60);
        Print("export_fast_step60_fps", bench.Run(0, kFrames, 60, 1));
        // Every frame written as a 1080p JPEG: 300 frames keep the folder at about 200 MB.
        Print("export_normal_step1_fps", bench.Run(0, 300, 1, 0));
        Print("ratio_normal_step60_to_read_loop", normal60 / readLoop);
        Print("walk_without_preview_normal_step60_fps", bench.WalkWithoutPreview(kFrames, 60));
    }
    const double peak300 = PeakMemoryOfRunMb(argv[0], movie, 300);
    const double peak900 = PeakMemoryOfRunMb(argv[0], movie, kFrames);
    Print("peak_rss_mb_300_frames", peak300);
    Print("peak_rss_mb_900_frames", peak900);
    const bool peaksMeasured = peak300 > 0 && peak900 > 0;
    if (peaksMeasured) {
        Print("peak_rss_ratio_900_to_300", peak900 / peak300);
    } else {
        std::fprintf(stderr, "a peak-memory run failed\n");
    }
    const bool fastModeMeasured = bench::PrintFastModeFigures(folder, gopFrames, runs);

    platform::InstallPrompts(nullptr);
    if (ownFolder) {
        std::filesystem::remove_all(folder);
    }
    return peaksMeasured && fastModeMeasured ? 0 : 1;
}
