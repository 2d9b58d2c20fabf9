// The hand-off slot: newest frame and text, posting only when nothing is pending, frames copied,
// and frames and repaints within the preview interval passed over.
#include <gtest/gtest.h>

#include <chrono>

#include "export/progress_handoff.h"
#include "tests/support/test_movie.h"

namespace testing_support {
namespace {

using namespace std::chrono_literals;

class CountingObserver final : public ProgressHandoff::Observer {
public:
    void FrameOffered(const cv::Mat& frame) override { frames.push_back(ReadFrameIndex(frame)); }
    void TextOffered(const std::string& text) override { texts.push_back(text); }
    std::vector<int> frames;
    std::vector<std::string> texts;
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

TEST(ProgressHandoff, TheSlotKeepsACopyOfTheFrame) {
    ProgressHandoff handoff;
    cv::Mat frame = Frame(5);
    bool taken = false;
    handoff.OfferFrame(frame, taken);
    // The worker reuses or changes its own buffer; what the UI takes is unaffected.
    Frame(6).copyTo(frame);
    EXPECT_EQ(ReadFrameIndex(handoff.Take().frame), 5);
}

TEST(ProgressHandoff, FramesAndRepaintsWithinThePreviewIntervalArePassedOver) {
    ProgressHandoff handoff;
    CountingObserver observer;
    handoff.SetObserver(&observer);
    handoff.SetPreviewInterval(1h);

    bool taken = false;
    EXPECT_TRUE(handoff.OfferFrame(Frame(1), taken));
    EXPECT_TRUE(taken);
    handoff.Take();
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

    // The observer sees every offer, taken or not.
    EXPECT_EQ(observer.frames, (std::vector<int>{1, 2}));
    EXPECT_EQ(observer.texts, std::vector<std::string>{"1 枚 (0%)"});
    handoff.SetObserver(nullptr);
}

}  // namespace
}  // namespace testing_support
