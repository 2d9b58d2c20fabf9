// Measures the preview in the main dialog at 1000 x 700 (a 996 x 530 view): the median time of
// SetImage, copy and drawing included, for 720p, 1080p and 2160p frames, and of one repaint of
// the timeline bar; then the preview's reader on made 1080p and 1440p movies (reader_figures.h),
// offscreen and then again in a real window on an X server that xvfb-run starts, with openbox
// managing it (left out with a note when either cannot be started); last the worst of both.
// Prints "name value" lines, times in milliseconds. bench_preview [folder]: the movies are kept
// there.
#include <QApplication>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <opencv2/core.hpp>

#include "app/stillpick_app.h"
#include "app/stillpick_dlg.h"
#include "bench/preview/reader_figures.h"
#include "bench/process_tools.h"

namespace {

constexpr int kRuns = 60;
// The argument that makes this program the child that measures in a real window.
constexpr const char* kWindowChild = "--window-child";

using Clock = std::chrono::steady_clock;

double MedianMilliseconds(const std::function<void(int)>& run) {
    run(0);  // warm-up: first allocations and font loading
    std::vector<double> times;
    for (int i = 0; i < kRuns; ++i) {
        const Clock::time_point start = Clock::now();
        run(i);
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::nth_element(times.begin(), times.begin() + kRuns / 2, times.end());
    return times[kRuns / 2];
}

// Two frames of noise, so that every call draws a different picture.
std::vector<cv::Mat> MakeFrames(int width, int height) {
    std::vector<cv::Mat> frames(2, cv::Mat(height, width, CV_8UC3));
    for (cv::Mat& frame : frames) {
        frame = cv::Mat(height, width, CV_8UC3);
        cv::randu(frame, 0, 256);
    }
    return frames;
}

// The window child's worst figures, read back from its "x11_preview_*" lines.
WorstReaderFigures WorstOf(const std::string& output) {
    WorstReaderFigures worst;
    std::istringstream lines(output);
    // Other lines (the window manager's messages) are passed over.
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string name;
        double value = 0;
        if (!(words >> name >> value)) {
            continue;
        }
        if (name == "x11_preview_max_stall_ms") {
            worst.stallMs = value;
        } else if (name == "x11_preview_exact_over_decode") {
            worst.exactOverDecode = value;
        } else if (name == "x11_preview_steps_back_per_s") {
            worst.stepsBackPerSecond = value;
        } else if (name == "x11_preview_1080p_steps_back_per_s") {
            worst.stepsBackPerSecond1080p = value;
        }
    }
    return worst;
}

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // The window manager must be running before the window is shown.
    std::optional<bench::WindowManager> windowManager;
    if (argc > 1 && std::string(argv[1]) == kWindowChild) {
        windowManager.emplace();
    }
    const std::string prefix = windowManager ? "x11_" : "";
    QApplication application(argc, argv);
    CStillpickApp::SetUpFramework(application);

    CStillpickDlg dialog;
    dialog.Create();
    dialog.resize(1000, 700);
    dialog.show();
    if (!QTest::qWaitForWindowExposed(&dialog)) {
        std::fprintf(stderr, "the dialog was not shown\n");
        return 1;
    }
    QApplication::processEvents();
    std::fprintf(stderr, "view %dx%d, bar %dx%d\n", dialog.m_view.width(), dialog.m_view.height(),
                 dialog.m_bar.width(), dialog.m_bar.height());

    const struct {
        const char* name;
        int width, height;
    } sizes[] = {
        {"preview_draw_1280x720_ms", 1280, 720},
        {"preview_draw_1920x1080_ms", 1920, 1080},
        {"preview_draw_3840x2160_ms", 3840, 2160},
    };
    for (const auto& size : sizes) {
        const std::vector<cv::Mat> frames = MakeFrames(size.width, size.height);
        const double ms =
            MedianMilliseconds([&](int i) { dialog.m_view.SetImage(&frames[i % 2]); });
        std::printf("%s%s %.3f\n", prefix.c_str(), size.name, ms);
    }

    BarCtrl& bar = dialog.m_bar;
    bar.SetRange(0, 8999, 8999);
    bar.SetStep(60);
    const double barMs = MedianMilliseconds([&](int i) {
        bar.m_curFrame = i * 97 % 9000;
        bar.repaint();
    });
    std::printf("%sbar_repaint_ms %.3f\n", prefix.c_str(), barMs);
    std::fflush(stdout);

    std::filesystem::path folder;
    bool temporary = false;
    if (argc > 1 && std::string(argv[1]) != kWindowChild) {
        folder = argv[1];
        std::filesystem::create_directories(folder);
    } else if (argc > 2) {
        folder = argv[2];
    } else {
        char pattern[] = "/tmp/bench_preview_XXXXXX";
        if (mkdtemp(pattern) == nullptr) {
            return 1;
        }
        folder = pattern;
        temporary = true;
    }
    if (argc > 1 && std::string(argv[1]) == kWindowChild) {
        return PrintReaderFigures(dialog, folder, "x11_") ? 0 : 1;
    }
    const std::optional<WorstReaderFigures> offscreen =
        PrintReaderFigures(dialog, folder, "offscreen_");
    // The same in a real window: painting and the X server cost what the offscreen platform
    // hides. The movies are made by now.
    std::optional<WorstReaderFigures> window;
    if (offscreen) {
        if (const std::optional<std::string> output =
                bench::RunSelfInWindow({kWindowChild, folder.string()})) {
            std::fputs(output->c_str(), stdout);
            window = WorstOf(*output);
        }
    }
    if (temporary) {
        std::filesystem::remove_all(folder);
    }
    if (!offscreen) {
        return 1;
    }
    // The worst of both.
    WorstReaderFigures worst = *offscreen;
    if (window) {
        worst.stallMs = std::max(worst.stallMs, window->stallMs);
        worst.exactOverDecode = std::max(worst.exactOverDecode, window->exactOverDecode);
        worst.stepsBackPerSecond = std::min(worst.stepsBackPerSecond, window->stepsBackPerSecond);
        worst.stepsBackPerSecond1080p =
            std::min(worst.stepsBackPerSecond1080p, window->stepsBackPerSecond1080p);
    }
    std::printf("preview_max_stall_ms %.1f\n", worst.stallMs);
    std::printf("preview_exact_over_decode %.2f\n", worst.exactOverDecode);
    std::printf("preview_steps_back_per_s %.1f\n", worst.stepsBackPerSecond);
    std::printf("preview_1080p_steps_back_per_s %.1f\n", worst.stepsBackPerSecond1080p);
    return 0;
}
