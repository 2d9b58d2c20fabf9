// The preview reader's figures. The event loop is driven here in slices, each timed: a slice is
// one mouse event or button press handled, or one pass over the events that have come (frames
// shown among them); the longest slice is the longest the window was unresponsive.
#include "bench/preview/reader_figures.h"

#include <QCoreApplication>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/app_globals.h"
#include "app/stillpick_dlg.h"
#include "source/movie_capture.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kFrames = 500;
// Releases measured on each movie.
constexpr int kTargets = 8;

double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct MovieKind {
    const char* tag;
    const char* encoder;
    int gop;
    int width, height;
    const char* pixelFormat;
};

const MovieKind kMovies[] = {
    {"1080p_h264_gop30", "libx264", 30, 1920, 1080, "yuv420p"},
    {"1080p_h264_gop250", "libx264", 250, 1920, 1080, "yuv420p"},
    {"1080p_hevc_gop30", "libx265", 30, 1920, 1080, "yuv420p"},
    {"1080p_hevc_gop250", "libx265", 250, 1920, 1080, "yuv420p"},
    {"1440p_h264_gop30", "libx264", 30, 2560, 1440, "yuv420p"},
    {"1440p_h264_gop250", "libx264", 250, 2560, 1440, "yuv420p"},
    {"1440p_hevc_gop30", "libx265", 30, 2560, 1440, "yuv420p"},
    {"1440p_hevc_gop250", "libx265", 250, 2560, 1440, "yuv420p"},
    {"1440p_hevc10_gop30", "libx265", 30, 2560, 1440, "yuv420p10le"},
    {"1440p_hevc10_gop250", "libx265", 250, 2560, 1440, "yuv420p10le"},
};

std::filesystem::path MakeMovie(const std::filesystem::path& folder, const MovieKind& kind) {
    const std::filesystem::path path = folder / (std::string("preview_") + kind.tag + ".mp4");
    if (std::filesystem::exists(path)) {
        return path;
    }
    const std::string gop = std::to_string(kind.gop);
    std::string codec = std::string(" -c:v ") + kind.encoder + " -preset veryfast";
    codec +=
        std::string(kind.encoder) == "libx265"
            ? " -x265-params keyint=" + gop + ":min-keyint=" + gop + ":scenecut=0:log-level=error"
            : " -g " + gop + " -keyint_min " + gop + " -sc_threshold 0";
    // Made under another name first, so that a movie cut short is never taken for a whole one.
    const std::filesystem::path partial = folder / (std::string("partial_") + kind.tag + ".mp4");
    const std::string command =
        "ffmpeg -nostdin -hide_banner -loglevel error -y -f lavfi -i testsrc2=size=" +
        std::to_string(kind.width) + "x" + std::to_string(kind.height) + ":rate=30 -frames:v " +
        std::to_string(kFrames) + codec + " -pix_fmt " + kind.pixelFormat + " '" +
        partial.string() + "'";
    if (std::system(command.c_str()) != 0) {
        std::filesystem::remove(partial);
        return {};
    }
    std::filesystem::rename(partial, path);
    return path;
}

class Driver {
public:
    explicit Driver(CStillpickDlg& dialog) : m_dialog(dialog) {}

    // Runs `what` on the user-interface thread as one timed slice.
    void Slice(const std::function<void()>& what) {
        const Clock::time_point start = Clock::now();
        what();
        m_longest = std::max(m_longest, MillisecondsSince(start));
    }
    // Handles events in timed slices for `milliseconds`, resting between them.
    void Run(double milliseconds) {
        const Clock::time_point start = Clock::now();
        while (MillisecondsSince(start) < milliseconds) {
            Slice([] { QCoreApplication::processEvents(); });
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // Handles events in timed slices until the preview shows the frame at the position.
    void Settle() {
        const Clock::time_point start = Clock::now();
        while (!m_dialog.PreviewSettled() && MillisecondsSince(start) < 120000) {
            Slice([] { QCoreApplication::processEvents(); });
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }
    QPoint BarPoint(int frame) const {
        BarCtrl& bar = m_dialog.m_bar;
        for (int x = -2; x < bar.width() + 2; ++x) {
            if (bar.XToFrame(x) >= frame) {
                return QPoint(x + 1, bar.height() / 2);
            }
        }
        return QPoint(bar.width(), bar.height() / 2);
    }
    void Press() {
        Slice([&] {
            QTest::mousePress(&m_dialog.m_bar, Qt::LeftButton, {},
                              BarPoint(m_dialog.m_bar.m_curFrame));
        });
    }
    void Move(int frame) {
        Slice([&] { QTest::mouseMove(&m_dialog.m_bar, BarPoint(frame)); });
    }
    void Release() {
        Slice([&] {
            QTest::mouseRelease(&m_dialog.m_bar, Qt::LeftButton, {},
                                BarPoint(m_dialog.m_bar.m_curFrame));
        });
    }
    void JumpTo(int frame) {
        m_dialog.m_bar.m_curFrame = frame;
        m_dialog.m_bar.ShowCurrentFrame();
        Settle();
    }
    double TakeLongest() { return std::exchange(m_longest, 0.0); }

private:
    CStillpickDlg& m_dialog;
    double m_longest = 0.0;
};

struct MovieFigures {
    double stallDrag = 0, stallSteps = 0, exactMs = 0, decodeMs = 0;
    double stepsPerSecond = 0, stepsAcrossPerSecond = 0;
};

MovieFigures Measure(CStillpickDlg& dialog, const std::filesystem::path& movie, int gop) {
    MovieFigures figures;
    Driver driver(dialog);
    dialog.m_moviePath = movie.string();
    dialog.UpdateData(false);
    dialog.OpenMovie();
    g_capture.WaitForFrameTable(std::chrono::minutes(2));
    QCoreApplication::processEvents();
    const int last = dialog.m_bar.m_maxFrame;
    // The reader's own frame table is read once it has been asked for the far end.
    driver.JumpTo(last);
    driver.JumpTo(0);
    driver.TakeLongest();

    // A drag sweeping the bar, a mouse event every 16 ms, then the release.
    driver.Press();
    for (int step = 1; step <= 120; ++step) {
        driver.Move(last * step / 120);
        driver.Run(16);
    }
    driver.Release();
    driver.Settle();
    figures.stallDrag = driver.TakeLongest();

    // Releases far from the keyframe before them, against the capture alone decoding from that
    // keyframe to the same frame.
    MovieCapture solo;
    solo.Open(movie.string());
    solo.WaitForFrameTable(std::chrono::minutes(2));
    cv::Mat frame;
    const int targets[kTargets] = {gop * 3 / 4, gop + gop * 3 / 4, 2 * gop + gop / 2, gop - 1,
                                   gop / 2,     gop + gop / 3,     gop * 2 - 1,       gop / 4};
    int away = last;
    for (int t : targets) {
        const int target = std::min(t, last - 1);
        driver.JumpTo(away);
        driver.Press();
        driver.Move(target);
        const int position = dialog.m_bar.m_curFrame;
        const Clock::time_point released = Clock::now();
        driver.Release();
        driver.Settle();
        figures.exactMs += MillisecondsSince(released);

        solo.SeekFrame(away);
        solo.Read(frame);
        const Clock::time_point start = Clock::now();
        solo.SeekFrame(position);
        solo.Read(frame);
        figures.decodeMs += MillisecondsSince(start);
        away = away == last ? 0 : last;
    }
    driver.TakeLongest();

    // "<" 50 times, each step shown before the next: from a frame late in a keyframe's run, and
    // from just after a keyframe, across it into the run before; per second after the first.
    const auto stepsBack = [&](int from) {
        driver.JumpTo(std::min(last, from));
        driver.Slice([&] { dialog.OnFrameBack(); });
        driver.Settle();
        const Clock::time_point stepsStart = Clock::now();
        for (int i = 1; i < 50; ++i) {
            driver.Slice([&] { dialog.OnFrameBack(); });
            driver.Settle();
        }
        return 49 / (MillisecondsSince(stepsStart) / 1000.0);
    };
    driver.TakeLongest();
    figures.stepsPerSecond = stepsBack(gop * 2 - 10 > 50 ? gop * 2 - 10 : 240);
    figures.stepsAcrossPerSecond = stepsBack(gop + 10);
    figures.stallSteps = driver.TakeLongest();
    return figures;
}

}  // namespace

std::optional<WorstReaderFigures> PrintReaderFigures(CStillpickDlg& dialog,
                                                     const std::filesystem::path& folder,
                                                     const std::string& prefix) {
    WorstReaderFigures worst;
    bool any = false;
    const auto print = [&](const MovieKind& kind, const char* name, double value) {
        std::printf("%spreview_%s_%s %.2f\n", prefix.c_str(), kind.tag, name, value);
    };
    const auto lower = [](double& kept, double value) {
        kept = kept < 0 ? value : std::min(kept, value);
    };
    for (const MovieKind& kind : kMovies) {
        const std::filesystem::path movie = MakeMovie(folder, kind);
        if (movie.empty()) {
            std::fprintf(stderr, "%s: ffmpeg could not make the movie\n", kind.tag);
            continue;
        }
        // A movie refused would wait on a message box.
        if (MovieCapture::CanOpen(movie.string()) != OpenProblem::None) {
            std::fprintf(stderr, "%s: the movie does not open\n", kind.tag);
            continue;
        }
        any = true;
        const MovieFigures f = Measure(dialog, movie, kind.gop);
        const double ratio = f.decodeMs > 0 ? f.exactMs / f.decodeMs : 0;
        print(kind, "max_stall_drag_ms", f.stallDrag);
        print(kind, "max_stall_steps_back_ms", f.stallSteps);
        print(kind, "release_to_exact_ms", f.exactMs / kTargets);
        print(kind, "decode_from_keyframe_ms", f.decodeMs / kTargets);
        print(kind, "exact_over_decode", ratio);
        print(kind, "steps_back_per_s", f.stepsPerSecond);
        print(kind, "steps_back_across_keyframe_per_s", f.stepsAcrossPerSecond);
        std::fflush(stdout);
        worst.stallMs = std::max({worst.stallMs, f.stallDrag, f.stallSteps});
        worst.exactOverDecode = std::max(worst.exactOverDecode, ratio);
        lower(worst.stepsBackPerSecond, std::min(f.stepsPerSecond, f.stepsAcrossPerSecond));
        if (kind.height == 1080) {
            lower(worst.stepsBackPerSecond1080p,
                  std::min(f.stepsPerSecond, f.stepsAcrossPerSecond));
        }
    }
    if (!any) {
        return std::nullopt;
    }
    std::printf("%spreview_max_stall_ms %.1f\n", prefix.c_str(), worst.stallMs);
    std::printf("%spreview_exact_over_decode %.2f\n", prefix.c_str(), worst.exactOverDecode);
    std::printf("%spreview_steps_back_per_s %.1f\n", prefix.c_str(), worst.stepsBackPerSecond);
    std::printf("%spreview_1080p_steps_back_per_s %.1f\n", prefix.c_str(),
                worst.stepsBackPerSecond1080p);
    std::fflush(stdout);
    return worst;
}
