// The picks' measures taken beside the decoding: the measure line gives frames back in the order
// they came, whatever order their measures end in, and the walk keeps exactly the frames that the
// picks keep measuring each frame in line, on made-up frames and on movies, at 1 and 16 decoder
// threads.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <mutex>

#include "source/decoder_threads.h"
#include "source/movie_capture.h"
#include "tests/support/event_wait.h"
#include "tests/support/pick_movies.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_movie.h"
#include "walk/frame_analysis.h"
#include "walk/frame_picks.h"
#include "walk/frame_walk.h"
#include "walk/interval_rule.h"
#include "walk/measure_line.h"

namespace testing_support {
namespace {

using Indices = std::vector<int>;

cv::Mat Grey(int value) {
    return cv::Mat(4, 4, CV_8UC1, cv::Scalar(value));
}

// The first frame's measure waits until the three after it are measured on the other thread: the
// line still gives the first back first.
TEST(MeasureLine, GivesFramesBackInTheOrderTheyCame) {
    std::mutex mutex;
    std::condition_variable changed;
    int measuredAfterFirst = 0;
    MeasureLine line(
        [&](const cv::Mat& grey) {
            const int value = grey.at<uchar>(0, 0);
            std::unique_lock<std::mutex> lock(mutex);
            if (value == 0) {
                changed.wait(lock, [&] { return measuredAfterFirst == 3; });
            } else {
                ++measuredAfterFirst;
                changed.notify_all();
            }
            FrameMeasures measures;
            measures.sharpness = value;
            return measures;
        },
        {4, 4}, 2);
    for (int i = 0; i < 4; ++i) {
        line.Add(
            {i, std::make_shared<ConvertedFrame>(cv::Mat(), Grey(i * 10)), 0, false, false, {}});
    }
    EXPECT_EQ(line.Waiting(), 4u);
    // Each with the measures of up to two frames after it.
    std::vector<FrameMeasures> following;
    for (int i = 0; i < 4; ++i) {
        const MeasureLine::Frame frame = line.WaitForOldest(2, following);
        EXPECT_EQ(frame.index, i);
        EXPECT_TRUE(frame.measured);
        EXPECT_EQ(frame.measures.sharpness, i * 10);
        ASSERT_EQ(following.size(), static_cast<std::size_t>(std::min(2, 3 - i)));
        for (std::size_t k = 0; k < following.size(); ++k) {
            EXPECT_EQ(following[k].sharpness, (i + 1 + static_cast<int>(k)) * 10);
        }
    }
    EXPECT_EQ(line.Waiting(), 0u);
    EXPECT_FALSE(line.TakeMeasured(0, following).has_value());
}

TEST(MeasureLine, AFrameWithoutAGreyCopyComesBackUnmeasured) {
    MeasureLine line([](const cv::Mat&) { return FrameMeasures{}; }, {4, 4}, 1);
    line.Add({7, std::make_shared<ConvertedFrame>(cv::Mat(), cv::Mat()), 0, false, false, {}});
    std::vector<FrameMeasures> following;
    const MeasureLine::Frame frame = line.WaitForOldest(0, following);
    EXPECT_EQ(frame.index, 7);
    EXPECT_FALSE(frame.measured);
}

class KeptIndices final : public WalkTarget {
public:
    EmptyFrame OnEmptyFrame() const override { return EmptyFrame::Skip; }
    std::optional<platform::WriteFailure> Keep(cv::Mat&& frame, int index) override {
        pictures.push_back(ReadFrameIndex(frame));
        kept.push_back(index);
        return std::nullopt;
    }
    Indices kept;
    Indices pictures;  // the index each kept picture shows
};

class NoDisplay final : public WalkDisplay {
public:
    bool WantsFrame(bool) override { return false; }
    void ShowFrame(cv::Mat&&) override {}
    void ShowProgress(const WalkProgress&) override {}
    void RepaintBar() override {}
};

// The frames a pick keeps, every frame measured in line as it is read and then judged in order
// with the measures of the frames it looks ahead to, the sharpest of a stretch kept when the next
// stretch begins.
Indices KeptInLine(MovieCapture& capture, const FramePick& pick, int step) {
    const int last = capture.FrameCount() - 1;
    const IntervalRule rule(0, last, step, nullptr);
    const std::unique_ptr<PickStrategy> strategy = MakePickStrategy(pick, rule);
    const cv::Size size = AnalysisSize(capture.FrameWidth(), capture.FrameHeight());
    std::vector<FrameMeasures> measured;
    capture.SeekFrame(0);
    cv::Mat grey;
    for (int index = 0; index <= last; ++index) {
        if (capture.Grab() != ReadOutcome::Frame ||
            capture.RetrieveGrabbedGrey(grey, size) != ReadOutcome::Frame) {
            ADD_FAILURE() << "frame " << index << " does not read";
            return {};
        }
        measured.push_back(strategy->Measure(grey));
    }
    Indices kept;
    int lastKept = 0;
    int held = -1;
    for (int index = 0; index <= last; ++index) {
        const auto at = measured.begin() + index;
        const std::vector<FrameMeasures> following(
            at + 1, at + 1 +
                        std::min<std::ptrdiff_t>(static_cast<std::ptrdiff_t>(strategy->Lookahead()),
                                                 measured.end() - at - 1));
        const PickVerdict verdict = strategy->JudgeMeasured(index, *at, following, lastKept);
        if (verdict.keepHeld && held >= 0) {
            kept.push_back(held);
            lastKept = held;
            held = -1;
        }
        if (verdict.hold) {
            held = index;
        } else if (verdict.keep) {
            kept.push_back(index);
            lastKept = index;
        }
    }
    if (held >= 0) {
        kept.push_back(held);
    }
    return kept;
}

TEST(PickWalk, KeepsWhatThePicksKeepMeasuringInLine) {
    TempFolder temp;
    const PickMovie sharp = SharpestMovie(temp.Path());
    const PickMovie shots = ShotsMovie(temp.Path());
    const PickMovie stills = StillsMovie(temp.Path());
    const struct {
        const PickMovie& movie;
        FramePick::Mode mode;
        int step;
        bool madeFor;  // the pick and interval the movie is made for: its expected frames
    } cases[] = {
        {sharp, FramePick::Mode::Sharpest, 12, true}, {sharp, FramePick::Mode::Sharpest, 5, false},
        {sharp, FramePick::Mode::Distinct, 1, false}, {shots, FramePick::Mode::Shots, 1, true},
        {shots, FramePick::Mode::Shots, 20, false},   {shots, FramePick::Mode::Sharpest, 9, false},
        {stills, FramePick::Mode::Distinct, 1, true}, {stills, FramePick::Mode::Distinct, 3, false},
        {stills, FramePick::Mode::Shots, 1, false},
    };
    for (const int threads : {1, 16}) {
        ForceDecoderThreadCount(threads);
        for (const auto& c : cases) {
            SCOPED_TRACE(c.movie.path.stem().string() + " mode " +
                         std::to_string(static_cast<int>(c.mode)) + " every " +
                         std::to_string(c.step) + ", decoder threads " + std::to_string(threads));
            FramePick pick;
            pick.mode = c.mode;
            MovieCapture capture;
            ASSERT_EQ(capture.Open(c.movie.path.string()), OpenProblem::None);
            ASSERT_TRUE(capture.WaitForFrameTable(kEventWait));
            const Indices inLine = KeptInLine(capture, pick, c.step);
            ASSERT_FALSE(inLine.empty());
            const int last = capture.FrameCount() - 1;
            std::atomic<int> startMark{0};
            std::atomic<int> position{0};
            std::atomic<int> fastMode{0};
            std::atomic<bool> stopped{false};
            std::atomic<bool> saveNow{false};
            const WalkShared shared{startMark, position, fastMode, stopped, saveNow};
            KeptIndices target;
            NoDisplay display;
            const WalkResult result = WalkFrames(capture, {0, last, c.step, nullptr, pick, nullptr},
                                                 shared, target, display);
            EXPECT_EQ(result.end, WalkEnd::RangeDone);
            EXPECT_EQ(target.kept, inLine);
            // Each image is its own frame's picture, converted once it was kept (the still
            // movie's frames show the first frame of their stretch).
            if (&c.movie != &stills) {
                EXPECT_EQ(target.pictures, inLine);
            }
            if (c.madeFor) {
                EXPECT_EQ(target.kept, c.movie.expected);
            }
        }
    }
    ForceDecoderThreadCount(0);
}

}  // namespace
}  // namespace testing_support
