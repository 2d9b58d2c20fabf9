// Measures the preview in the main dialog at 1000 x 700 (a 996 x 530 view): the median time of
// SetImage, copy and drawing included, for 720p, 1080p and 2160p frames, and of one repaint of
// the timeline bar; then the preview's reader on made 1080p movies (reader_figures.h). Prints
// "name value" lines, times in milliseconds. bench_preview [folder]: the movies are kept there.
#include <QApplication>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <vector>

#include <opencv2/core.hpp>

#include "app/stillpick_app.h"
#include "app/stillpick_dlg.h"
#include "bench/preview/reader_figures.h"

namespace {

constexpr int kRuns = 60;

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

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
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
        std::printf("%s %.3f\n", size.name, ms);
    }

    BarCtrl& bar = dialog.m_bar;
    bar.SetRange(0, 8999, 8999);
    bar.SetStep(60);
    const double barMs = MedianMilliseconds([&](int i) {
        bar.m_curFrame = i * 97 % 9000;
        bar.repaint();
    });
    std::printf("bar_repaint_ms %.3f\n", barMs);
    std::fflush(stdout);

    std::filesystem::path folder;
    bool temporary = false;
    if (argc > 1) {
        folder = argv[1];
        std::filesystem::create_directories(folder);
    } else {
        char pattern[] = "/tmp/bench_preview_XXXXXX";
        if (mkdtemp(pattern) == nullptr) {
            return 1;
        }
        folder = pattern;
        temporary = true;
    }
    const bool measured = PrintReaderFigures(dialog, folder);
    if (temporary) {
        std::filesystem::remove_all(folder);
    }
    return measured ? 0 : 1;
}
