// The hand-off slot: newest frame, progress and position, posting only when nothing is pending,
// frame buffers handed over whole, frames and repaints within the preview interval passed over,
// a frame every interval however the worker's turns fall, and the interval following what showing
// a frame costs the window and preparing it the worker.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include <time.h>

#include "run/progress_handoff.h"
#include "tests/support/test_movie.h"

namespace testing_support {
namespace {

using namespace std::chrono_literals;

class CountingObserver final : public ProgressHandoff::Observer {
public:
    void FrameOffered(const cv::Mat& frame) override { frames.push_back(ReadFrameIndex(frame)); }
    void ProgressOffered(const WalkProgress& progress) override {
        counts.push_back(progress.count);
    }
    void RepaintRequested(int position) override { positions.push_back(position); }
    std::vector<int> frames;
    std::vector<int> counts;
    std::vector<int> positions;
};

// The progress of the count-th image kept, at frame `index`.
WalkProgress Progress(int count, int index) {
    return {count, index, 0, 100, std::nullopt};
}

cv::Mat Frame(int index) {
    return MakeIndexedFrame(index, 80, 60);
}

TEST(ProgressHandoff, KeepsTheNewestAndPostsOnlyWhenNothingIsPending) {
    ProgressHandoff handoff;
    handoff.SetPreviewInterval(0s);
    bool taken = false;
    EXPECT_TRUE(handoff.OfferFrame(Frame(1), taken));
    EXPECT_TRUE(taken);
    EXPECT_FALSE(handoff.OfferProgress(Progress(1, 0)));
    EXPECT_FALSE(handoff.OfferFrame(Frame(2), taken));
    EXPECT_TRUE(taken);
    EXPECT_FALSE(handoff.OfferProgress(Progress(2, 50)));
    EXPECT_FALSE(handoff.RequestRepaint(51));

    ProgressHandoff::Contents contents = handoff.Take();
    EXPECT_EQ(ReadFrameIndex(contents.frame), 2);
    ASSERT_TRUE(contents.progress.has_value());
    EXPECT_EQ(contents.progress->count, 2);
    EXPECT_EQ(contents.progress->index, 50);
    EXPECT_EQ(contents.position, 51);

    // Emptied: nothing new to show, and the next offer posts again.
    contents = handoff.Take();
    EXPECT_TRUE(contents.frame.empty());
    EXPECT_FALSE(contents.progress.has_value());
    EXPECT_FALSE(contents.position.has_value());
    EXPECT_TRUE(handoff.RequestRepaint(52));
    contents = handoff.Take();
    EXPECT_TRUE(contents.frame.empty());
    EXPECT_EQ(contents.position, 52);
    EXPECT_TRUE(handoff.OfferProgress(Progress(3, 90)));
}

TEST(ProgressHandoff, TheSlotTakesTheFrameItselfAndLeavesAPassedOverOneToTheWorker) {
    ProgressHandoff handoff;
    handoff.SetPreviewInterval(1h);
    cv::Mat frame = Frame(5);
    const uchar* buffer = frame.data;
    bool taken = false;
    EXPECT_TRUE(handoff.FrameWanted());
    handoff.OfferFrame(std::move(frame), taken);
    EXPECT_TRUE(taken);
    // No copy: the worker's buffer went over whole, and the worker holds nothing of it.
    EXPECT_TRUE(frame.empty());
    const cv::Mat shown = handoff.Take().frame;
    EXPECT_EQ(shown.data, buffer);
    EXPECT_EQ(ReadFrameIndex(shown), 5);

    // Within the interval the next frame is not wanted, and when offered all the same it stays
    // with the worker.
    EXPECT_FALSE(handoff.FrameWanted());
    cv::Mat next = Frame(6);
    handoff.OfferFrame(std::move(next), taken);
    EXPECT_FALSE(taken);
    EXPECT_EQ(ReadFrameIndex(next), 6);
}

// Burns the calling thread's processor time, as drawing a large frame does.
void BurnProcessorTime(std::chrono::milliseconds amount) {
    const auto threadTime = [] {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
    };
    const auto start = threadTime();
    volatile unsigned sink = 0;
    while (threadTime() - start < amount) {
        for (int i = 0; i < 10000; ++i) {
            sink = sink + i;
        }
    }
}

TEST(ProgressHandoff, FramesThatCostMoreToShowAreTakenLessOften) {
    const struct {
        const char* what;
        ProgressHandoff::Clock::duration shortest;
        bool adapts;
    } cases[] = {
        {"the default interval", ProgressHandoff::kDefaultPreviewInterval, true},
        {"every frame, whatever it costs", 0s, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ProgressHandoff handoff;
        handoff.SetPreviewInterval(c.shortest);
        EXPECT_EQ(handoff.PreviewInterval(), c.shortest);
        // Showing a frame (the time from the Take that brought it to the next Take) costs 40 ms
        // of this thread's time: at most a fortieth of the thread would go to it, 1.6 s apart,
        // but frames still come at the longest interval, so that the preview moves.
        for (int i = 0; i < 4; ++i) {
            handoff.OfferLastFrame(Frame(i));
            handoff.Take();
            BurnProcessorTime(40ms);
            handoff.OfferProgress(Progress(1, 0));
            handoff.Take();
        }
        if (c.adapts) {
            EXPECT_EQ(handoff.PreviewInterval(), ProgressHandoff::kLongestPreviewInterval);
        } else {
            EXPECT_EQ(handoff.PreviewInterval(), 0s);
        }
        // Cheap frames bring the interval back down to the shortest.
        for (int i = 0; i < 60; ++i) {
            handoff.OfferLastFrame(Frame(i));
            handoff.Take();
        }
        handoff.Take();
        EXPECT_EQ(handoff.PreviewInterval(), c.shortest);
    }
}

// Preparing a frame for the view (converting it on the worker, from the FrameWanted that said
// yes to the offer) costs the worker 2 ms: at most a fortieth of the worker goes to it, so that
// the decoder it feeds is seldom left waiting (then the longest interval for dearer ones), and
// cheap frames bring the interval back down.
TEST(ProgressHandoff, FramesThatCostTheWorkerMoreToPrepareAreTakenLessOften) {
    ProgressHandoff handoff;
    const auto offer = [&](int index, std::chrono::milliseconds cost) {
        // A frame is due at once.
        handoff.SetPreviewInterval(ProgressHandoff::kDefaultPreviewInterval);
        std::thread worker([&] {
            ASSERT_TRUE(handoff.FrameWanted());
            BurnProcessorTime(cost);
            bool taken = false;
            handoff.OfferFrame(Frame(index), taken);
            EXPECT_TRUE(taken);
        });
        worker.join();
        EXPECT_EQ(ReadFrameIndex(handoff.Take().frame), index);
    };
    for (int i = 0; i < 4; ++i) {
        offer(i, 2ms);
    }
    EXPECT_GE(handoff.PreviewInterval(), 60ms);
    EXPECT_LE(handoff.PreviewInterval(), ProgressHandoff::kLongestPreviewInterval);
    for (int i = 0; i < 4; ++i) {
        offer(i, 40ms);
    }
    EXPECT_EQ(handoff.PreviewInterval(), ProgressHandoff::kLongestPreviewInterval);
    for (int i = 0; i < 60; ++i) {
        offer(i, 0ms);
    }
    EXPECT_EQ(handoff.PreviewInterval(), ProgressHandoff::kDefaultPreviewInterval);
}

// A clock that the test turns.
struct HandClock {
    ProgressHandoff::Clock::time_point now{std::chrono::hours(1)};
    std::function<ProgressHandoff::Clock::time_point()> Reader() {
        return [this] { return now; };
    }
};

// The worker's turns as a run has them at interval 1, where the writers set the pace: the
// frame is asked for early in the turn, and most of the turn goes by (converting the frame whole,
// waiting for room with the writers) before the position moves. A frame is taken every interval
// all the same: the position's repaint goes out with it and never takes its turn.
TEST(ProgressHandoff, AFrameIsTakenEveryIntervalHoweverTheWorkersTurnsFall) {
    const struct {
        const char* what;
        std::chrono::milliseconds beforeWanted, afterWanted;
    } cases[] = {
        {"a short turn, wanted early", 1ms, 9ms},
        {"a turn of 30 ms, wanted early", 1ms, 29ms},
        {"a turn of 7 ms, wanted late", 6ms, 1ms},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        HandClock clock;
        ProgressHandoff handoff(clock.Reader());
        const auto start = clock.now;
        int taken = 0;
        int posts = 0;
        for (int turn = 0; clock.now - start < 4s; ++turn) {
            clock.now += c.beforeWanted;
            if (handoff.FrameWanted()) {
                bool wasTaken = false;
                posts += handoff.OfferFrame(Frame(turn % 100), wasTaken) ? 1 : 0;
                taken += wasTaken ? 1 : 0;
            }
            clock.now += c.afterWanted;
            posts += handoff.RequestRepaint(turn) ? 1 : 0;
            // The window takes what was posted at once.
            handoff.Take();
        }
        // 4 s at one frame each 40 ms, the pace kept within one turn.
        EXPECT_GE(taken, 95);
        EXPECT_LE(taken, 101);
        // The window woke for the frames alone.
        EXPECT_EQ(posts, taken);
    }
}

// Where the worker offers frames seldom (a long turn in fast mode), a frame offered late brings
// the next one closer, so that the preview keeps its pace.
TEST(ProgressHandoff, AFrameTakenLateBringsTheNextOneCloser) {
    HandClock clock;
    ProgressHandoff handoff(clock.Reader());
    handoff.SetPreviewInterval(100ms);
    const auto offer = [&](int index) {
        bool taken = false;
        handoff.OfferFrame(Frame(index), taken);
        handoff.Take();
        return taken;
    };
    const auto start = clock.now;
    EXPECT_TRUE(offer(1));
    clock.now = start + 50ms;
    EXPECT_TRUE(offer(2));
    // Due at 150 ms, taken 20 ms late: the next is due 100 ms after 150, not after 170.
    clock.now = start + 170ms;
    EXPECT_TRUE(offer(3));
    clock.now = start + 249ms;
    EXPECT_FALSE(handoff.FrameWanted());
    clock.now = start + 250ms;
    EXPECT_TRUE(handoff.FrameWanted());
    // Never two at once after a long gap: the next at least half an interval away.
    clock.now = start + 1250ms;
    EXPECT_TRUE(offer(4));
    clock.now = start + 1299ms;
    EXPECT_FALSE(handoff.FrameWanted());
    clock.now = start + 1300ms;
    EXPECT_TRUE(handoff.FrameWanted());
}

// Where no frame comes (frames that do not decode), the bar still moves once an interval.
TEST(ProgressHandoff, TheBarIsRepaintedOnItsOwnWhereNoFrameComes) {
    HandClock clock;
    ProgressHandoff handoff(clock.Reader());
    bool taken = false;
    handoff.OfferFrame(Frame(1), taken);
    EXPECT_TRUE(taken);
    handoff.Take();
    int posts = 0;
    for (int position = 0; position < 100; ++position) {
        clock.now += 10ms;
        if (handoff.RequestRepaint(position)) {
            ++posts;
            EXPECT_EQ(handoff.Take().position, position);
        }
    }
    // 1 s without frames: the first repaint a whole interval after the next frame was due (60 ms
    // in, the first frame of a run bringing the next one half an interval near), then one each
    // 40 ms.
    EXPECT_GE(posts, 22);
    EXPECT_LE(posts, 24);
    // A frame is taken as soon as it comes.
    EXPECT_TRUE(handoff.FrameWanted());
}

TEST(ProgressHandoff, FramesAndRepaintsWithinThePreviewIntervalArePassedOver) {
    ProgressHandoff handoff;
    CountingObserver observer;
    handoff.SetObserver(&observer);
    handoff.SetPreviewInterval(1h);

    bool taken = false;
    EXPECT_TRUE(handoff.FrameWanted());
    EXPECT_TRUE(handoff.OfferFrame(Frame(1), taken));
    EXPECT_TRUE(taken);
    handoff.Take();
    // The observer changes nothing of what the worker is asked for.
    EXPECT_FALSE(handoff.FrameWanted());
    EXPECT_FALSE(handoff.OfferFrame(Frame(2), taken));
    EXPECT_FALSE(taken);
    EXPECT_TRUE(handoff.Take().frame.empty());
    // The last frame of a run is taken whatever the interval.
    EXPECT_TRUE(handoff.OfferLastFrame(Frame(2)));
    EXPECT_EQ(ReadFrameIndex(handoff.Take().frame), 2);
    // Progress is never passed over.
    EXPECT_TRUE(handoff.OfferProgress(Progress(1, 0)));
    EXPECT_EQ(handoff.Take().progress->count, 1);
    // Within the interval a repaint request is not posted; its position still waits for the
    // next take (at the latest the run's end).
    EXPECT_FALSE(handoff.RequestRepaint(7));
    EXPECT_EQ(handoff.Take().position, 7);
    EXPECT_FALSE(handoff.RequestRepaint(8));
    EXPECT_EQ(handoff.Take().position, 8);

    // The observer sees every offer and every repaint request, taken or not.
    EXPECT_EQ(observer.frames, (std::vector<int>{1, 2}));
    EXPECT_EQ(observer.counts, std::vector<int>{1});
    EXPECT_EQ(observer.positions, (std::vector<int>{7, 8}));
    handoff.SetObserver(nullptr);
}

}  // namespace
}  // namespace testing_support
