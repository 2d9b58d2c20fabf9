#include "bench/export/timed_walk.h"

#include <thread>

#include "bench/export/bench_report.h"

namespace bench {
namespace {

class NoDisplay final : public WalkDisplay {
public:
    bool WantsFrame(bool) override { return false; }
    void ShowFrame(cv::Mat&&) override {}
    void ShowProgress(const WalkProgress&) override {}
    void RepaintBar() override {}
};

}  // namespace

TimedWalk TimeWalk(MovieCapture& capture, WalkTarget& target, int end, int step, bool fast) {
    const std::atomic<int> startMark{0};
    std::atomic<int> position{0};
    const std::atomic<int> fastMode{fast ? 1 : 0};
    const std::atomic<bool> stopped{false};
    std::atomic<bool> saveNow{false};
    const WalkShared shared{startMark, position, fastMode, stopped, saveNow};
    NoDisplay display;
    const MovieCapture::Counters before = capture.Work();
    const Clock::time_point start = Clock::now();
    // Frames 0 to end - 1: `end` counts the frames walked.
    const WalkResult result =
        WalkFrames(capture, {0, end - 1, step, nullptr, {}, nullptr}, shared, target, display);
    TimedWalk walk;
    walk.seconds = SecondsSince(start);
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
