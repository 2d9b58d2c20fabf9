#include "bench/export/timed_walk.h"

#include <thread>

#include <sys/resource.h>

#include "bench/export/bench_report.h"

namespace bench {
namespace {

double ProcessCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

class NoDisplay final : public WalkDisplay {
public:
    bool WantsFrame(bool) override { return false; }
    void ShowFrame(cv::Mat&&) override {}
    void ShowProgress(const WalkProgress&) override {}
    void RepaintBar() override {}
};

}  // namespace

TimedWalk TimeWalk(MovieCapture& capture, WalkTarget& target, int end, int step, bool fast,
                   int first) {
    const std::atomic<int> startMark{first};
    std::atomic<int> position{0};
    const std::atomic<int> fastMode{fast ? 1 : 0};
    const std::atomic<bool> stopped{false};
    std::atomic<bool> saveNow{false};
    const WalkShared shared{startMark, position, fastMode, stopped, saveNow};
    NoDisplay display;
    const MovieCapture::Counters before = capture.Work();
    const double cpuStart = ProcessCpuSeconds();
    const Clock::time_point start = Clock::now();
    const WalkResult result =
        WalkFrames(capture, {first, end - 1, step, nullptr, {}, nullptr}, shared, target, display);
    TimedWalk walk;
    walk.seconds = SecondsSince(start);
    walk.cpuSeconds = ProcessCpuSeconds() - cpuStart;
    walk.kept = result.kept;
    walk.work.decoded = capture.Work().decoded - before.decoded;
    walk.work.jumps = capture.Work().jumps - before.jumps;
    walk.work.restarts = capture.Work().restarts - before.restarts;
    return walk;
}

void WaitForFrameTable(const MovieCapture& capture) {
    const Clock::time_point start = Clock::now();
    while (!capture.FrameTableComplete() && SecondsSince(start) < 60) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

}  // namespace bench
