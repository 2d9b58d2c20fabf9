// The hand-off slot: newest frame and text, posting only when nothing is pending, frame buffers
// handed over whole, frames and repaints within the preview interval passed over, and the
// interval following what showing a frame costs the window and preparing it the worker.
#include <gtest/gtest.h>

#include <chrono>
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
    void TextOffered(const std::string& text) override { texts.push_back(text); }
    void RepaintRequested() override { ++repaints; }
    std::vector<int> frames;
    std::vector<std::string> texts;
    int repaints = 0;
};

cv::Mat Frame(int index) {
    return MakeIndexedFrame(index, 80, 60);
}

TEST(ProgressHandoff, KeepsTheNewestAndPostsOnlyWhenNothingIsPending) {
    ProgressHandoff handoff;
    handoff.SetPreviewInterval(0s);
    bool taken = false;
    EXPECT_TRUE(handoff.OfferFrame(Frame(1), taken));
    EXPECT_TRUE(taken);
    EXPECT_FALSE(handoff.OfferText("1 枚 (0%)"));
    EXPECT_FALSE(handoff.OfferFrame(Frame(2), taken));
    EXPECT_TRUE(taken);
    EXPECT_FALSE(handoff.OfferText("2 枚 (50%)"));
    EXPECT_FALSE(handoff.RequestRepaint());

    ProgressHandoff::Contents contents = handoff.Take();
    EXPECT_EQ(ReadFrameIndex(contents.frame), 2);
    EXPECT_EQ(contents.text, "2 枚 (50%)");

    // Emptied: nothing new to show, and the next offer posts again.
    contents = handoff.Take();
    EXPECT_TRUE(contents.frame.empty());
    EXPECT_FALSE(contents.text.has_value());
    EXPECT_TRUE(handoff.RequestRepaint());
    contents = handoff.Take();
    EXPECT_TRUE(contents.frame.empty());
    EXPECT_TRUE(handoff.OfferText("3 枚 (90%)"));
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
        // of this thread's time: at most a fortieth of the thread goes to it, so frames come at
        // least 0.4 s apart (then the longest interval) once the estimate has caught up.
        for (int i = 0; i < 4; ++i) {
            handoff.OfferLastFrame(Frame(i));
            handoff.Take();
            BurnProcessorTime(40ms);
            handoff.OfferText("text");
            handoff.Take();
        }
        if (c.adapts) {
            EXPECT_GE(handoff.PreviewInterval(), 400ms);
            EXPECT_LE(handoff.PreviewInterval(), ProgressHandoff::kLongestPreviewInterval);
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
// yes to the offer) costs the worker 40 ms: at most a fortieth of the worker goes to it, so that
// the decoder it feeds is seldom left waiting, and cheap frames bring the interval back down.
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
        offer(i, 40ms);
    }
    EXPECT_GE(handoff.PreviewInterval(), 400ms);
    EXPECT_LE(handoff.PreviewInterval(), ProgressHandoff::kLongestPreviewInterval);
    for (int i = 0; i < 60; ++i) {
        offer(i, 0ms);
    }
    EXPECT_EQ(handoff.PreviewInterval(), ProgressHandoff::kDefaultPreviewInterval);
}

// A frame goes out with the position's repaint: one wake-up of the window for both.
TEST(ProgressHandoff, AFrameWaitsForTheNextRepaintOfThePosition) {
    ProgressHandoff handoff;
    handoff.SetPreviewInterval(1h);
    // The position moved first: its repaint was taken, and a frame offered within the interval
    // would wake the window once more.
    EXPECT_TRUE(handoff.RequestRepaint());
    handoff.Take();
    EXPECT_FALSE(handoff.FrameWanted());
    bool taken = true;
    EXPECT_FALSE(handoff.OfferFrame(Frame(1), taken));
    EXPECT_FALSE(taken);
    // The last frame of a run is taken all the same.
    EXPECT_TRUE(handoff.OfferLastFrame(Frame(1)));
    EXPECT_EQ(ReadFrameIndex(handoff.Take().frame), 1);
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
    // Texts are never passed over.
    EXPECT_TRUE(handoff.OfferText("1 枚 (0%)"));
    EXPECT_EQ(handoff.Take().text, "1 枚 (0%)");
    // The first repaint request is taken, the next within the interval is not.
    EXPECT_TRUE(handoff.RequestRepaint());
    handoff.Take();
    EXPECT_FALSE(handoff.RequestRepaint());

    // The observer sees every offer and every repaint request, taken or not.
    EXPECT_EQ(observer.frames, (std::vector<int>{1, 2}));
    EXPECT_EQ(observer.texts, std::vector<std::string>{"1 枚 (0%)"});
    EXPECT_EQ(observer.repaints, 2);
    handoff.SetObserver(nullptr);
}

}  // namespace
}  // namespace testing_support
