// The interval rule and the picks as strategies of their own, fed made-up grey pictures, and the
// walk over a made-up source: which frames each keeps, without a movie.
#include <gtest/gtest.h>

#include <climits>
#include <memory>

#include "tests/support/test_movie.h"
#include "walk/frame_picks.h"
#include "walk/frame_walk.h"
#include "walk/interval_rule.h"

namespace testing_support {
namespace {

using Indices = std::vector<int>;

// A dark picture with one bright pixel of `amplitude` in its middle: its Sharpness rises with the
// amplitude (0.8 × amplitude² on 5 × 5).
cv::Mat Spike(int amplitude, cv::Size size = {5, 5}) {
    cv::Mat grey(size, CV_8UC1, cv::Scalar(0));
    grey.at<uchar>(size.height / 2, size.width / 2) = static_cast<uchar>(amplitude);
    return grey;
}

cv::Mat Uniform(int value) {
    return cv::Mat(8, 8, CV_8UC1, cv::Scalar(value));
}

// A 9 × 8 picture whose difference hash has its first `bits` bits set (at most 32): a rising
// ramp with every other pixel of the first rows raised above its right neighbour.
cv::Mat HashBits(int bits) {
    cv::Mat grey(8, 9, CV_8UC1);
    for (int x = 0; x < 9; ++x) {
        grey.col(x).setTo(20 * x);
    }
    for (int k = 0; k < bits; ++k) {
        grey.at<uchar>(k / 4, 2 * (k % 4)) = 250;
    }
    return grey;
}

ClockInterval Clock(std::vector<double> seconds, double interval) {
    FrameTimes times;
    times.seconds = std::move(seconds);
    times.keyframes.assign(times.seconds.size(), true);
    return {std::make_shared<const FrameTimes>(std::move(times)), interval};
}

TEST(IntervalRule, EveryStepthFrameWithoutAClock) {
    const IntervalRule rule(10, 20, 3, nullptr);
    EXPECT_TRUE(rule.OnInterval(13, 10));
    EXPECT_TRUE(rule.OnInterval(20, 10));
    EXPECT_FALSE(rule.OnInterval(12, 10));
    EXPECT_EQ(rule.FastNext(10), 13);
    // Past every frame rather than wrapping.
    EXPECT_EQ(rule.FastNext(INT_MAX - 1), INT_MAX);
    const std::pair<int, long long> stretches[] = {{10, 0}, {12, 0}, {13, 1}, {19, 3}, {20, 3}};
    for (const auto& [index, stretch] : stretches) {
        EXPECT_EQ(rule.Stretch(index), stretch) << index;
    }
    EXPECT_TRUE(rule.IntervalAfter(10, 13));
    EXPECT_FALSE(rule.IntervalAfter(11, 13));
    EXPECT_FALSE(rule.ClockShare(15).has_value());
}

TEST(IntervalRule, TheFramesOnTheClockWhereFramesAreNotEvenlySpaced) {
    // Frames at 0, 0.5, 1, 2.5, 2.6 and 4 s; every second keeps 0, 2 (at 1 and 2 s), 4 (3 s), 5.
    const auto clock = std::make_shared<const ClockInterval>(Clock({0, 0.5, 1, 2.5, 2.6, 4}, 1));
    const IntervalRule rule(0, 5, 1, clock);
    const Indices onClock = {0, 2, 4, 5};
    for (int index = 0; index <= 5; ++index) {
        const bool expected = std::find(onClock.begin(), onClock.end(), index) != onClock.end();
        EXPECT_EQ(rule.OnInterval(index, 0), expected) << index;
    }
    EXPECT_EQ(rule.FastNext(0), 2);
    EXPECT_EQ(rule.FastNext(3), 4);
    EXPECT_EQ(rule.FastNext(5), INT_MAX);
    EXPECT_EQ(rule.Stretch(1), 0);
    EXPECT_EQ(rule.Stretch(3), 2);
    EXPECT_EQ(rule.Stretch(5), 4);
    // In seconds: 1 s after frame 0 is frame 2, not yet after frame 1.
    EXPECT_TRUE(rule.IntervalAfter(0, 2));
    EXPECT_FALSE(rule.IntervalAfter(1, 2));
    EXPECT_DOUBLE_EQ(*rule.ClockShare(2), 0.25);
    EXPECT_DOUBLE_EQ(*rule.ClockShare(5), 1.0);
}

// A pick fed one picture per frame from the range's first, the frames it keeps counted as the
// walk counts them; the verdicts in order.
std::vector<PickVerdict> Judged(PickStrategy& pick, const std::vector<cv::Mat>& pictures) {
    std::vector<PickVerdict> verdicts;
    int lastKept = 0;
    for (int index = 0; index < static_cast<int>(pictures.size()); ++index) {
        const PickVerdict verdict =
            pick.Judge(index, pictures[static_cast<std::size_t>(index)], lastKept);
        if (verdict.keep) {
            lastKept = index;
        }
        verdicts.push_back(verdict);
    }
    return verdicts;
}

constexpr PickVerdict kNone{};
constexpr PickVerdict kKeep{false, true, false};
constexpr PickVerdict kHold{false, false, true};
constexpr PickVerdict kKeepHeldAndHold{true, false, true};

TEST(FramePicks, SharpestHoldsTheFrameWithTheMostDetailOfEachStretch) {
    const IntervalRule rule(0, 8, 3, nullptr);
    SharpestPick pick(rule);
    // Stretches 0-2, 3-5 and 6-8; of equals the first is held.
    const std::vector<PickVerdict> expected = {
        kHold, kHold, kNone, kKeepHeldAndHold, kNone, kNone, kKeepHeldAndHold, kNone, kNone};
    EXPECT_EQ(Judged(pick, {Spike(10), Spike(50), Spike(20), Spike(30), Spike(30), Spike(5),
                            Spike(0), Spike(0), Spike(0)}),
              expected);
}

TEST(FramePicks, ShotsKeepTheFirstFrameAndEachCutAtLeastAnIntervalAfterTheLastImage) {
    const IntervalRule rule(0, 7, 2, nullptr);
    const struct {
        const char* what;
        double threshold;
        std::vector<int> values;
        std::vector<PickVerdict> expected;
    } cases[] = {
        // The cut at 1 comes too soon after 0; those at 3 and 5 are kept.
        {"cuts", 0.35, {0, 255, 255, 0, 0, 255}, {kKeep, kNone, kNone, kKeep, kNone, kKeep}},
        // A change within one shot: no cut at the default threshold, a cut at a lower one.
        {"below the threshold", 0.35, {0, 0, 130, 130}, {kKeep, kNone, kNone, kNone}},
        {"above a lower threshold", 0.0, {0, 0, 130, 130}, {kKeep, kNone, kKeep, kNone}},
    };
    for (const auto& c : cases) {
        ShotsPick pick(rule, c.threshold);
        std::vector<cv::Mat> pictures;
        for (const int value : c.values) {
            pictures.push_back(value == 130 ? Spike(255, {8, 8}) : Uniform(value));
        }
        EXPECT_EQ(Judged(pick, pictures), c.expected) << c.what;
    }
}

TEST(FramePicks, DistinctPassesOverTheIntervalsFramesThatLookLikeTheLastImage) {
    const IntervalRule rule(0, 6, 2, nullptr);
    DistinctPick pick(rule, 6);
    // The interval's frames are 0, 2, 4 and 6; 2 lies 3 bits from 0, 4 lies 10 bits from it and
    // is kept, 6 lies 1 bit from 4. Frame 1 is no frame of the interval, however it looks.
    const std::vector<PickVerdict> expected = {kKeep, kNone, kNone, kNone, kKeep, kNone, kNone};
    EXPECT_EQ(Judged(pick, {HashBits(0), HashBits(20), HashBits(3), HashBits(3), HashBits(10),
                            HashBits(0), HashBits(9)}),
              expected);
}

TEST(FramePicks, EachPickHasItsStrategyAndTheIntervalNone) {
    const IntervalRule rule(0, 10, 1, nullptr);
    FramePick pick;
    EXPECT_EQ(MakePickStrategy(pick, rule), nullptr);
    for (const FramePick::Mode mode :
         {FramePick::Mode::Sharpest, FramePick::Mode::Shots, FramePick::Mode::Distinct}) {
        pick.mode = mode;
        EXPECT_NE(MakePickStrategy(pick, rule), nullptr);
    }
}

// What each made-up frame gives: an outcome, and for the picks how much detail it shows.
struct FrameFact {
    ReadOutcome outcome = ReadOutcome::Frame;
    int detail = 0;  // the amplitude of the spike in its grey copy
};

// A movie of made-up frames: every picture carries its index, the grey copy the fact's detail.
class MadeUpSource final : public WalkSource {
public:
    explicit MadeUpSource(std::vector<FrameFact> facts) : m_facts(std::move(facts)) {}
    int FrameWidth() const override { return 64; }
    int FrameHeight() const override { return 48; }
    bool FrameTableComplete() const override { return true; }
    int FrameCount() const override { return static_cast<int>(m_facts.size()); }
    void SeekFrame(int index) override { m_next = index; }
    ReadOutcome Grab() override {
        if (m_next >= FrameCount()) {
            return ReadOutcome::Ended;
        }
        m_grabbed = m_next++;
        grabbed.push_back(m_grabbed);
        return m_facts[static_cast<std::size_t>(m_grabbed)].outcome;
    }
    ReadOutcome RetrieveGrabbed(cv::Mat& frame) override {
        frame = MakeIndexedFrame(m_grabbed, FrameWidth(), FrameHeight());
        return ReadOutcome::Frame;
    }
    ReadOutcome RetrieveGrabbedSized(cv::Mat& frame, cv::Size) override {
        return RetrieveGrabbed(frame);
    }
    ReadOutcome RetrieveGrabbedGrey(cv::Mat& grey, cv::Size size) override {
        grey = Spike(m_facts[static_cast<std::size_t>(m_grabbed)].detail, size);
        return ReadOutcome::Frame;
    }
    Indices grabbed;

private:
    std::vector<FrameFact> m_facts;
    int m_next = 0;
    int m_grabbed = -1;
};

class KeptIndices final : public WalkTarget {
public:
    EmptyFrame OnEmptyFrame() const override { return EmptyFrame::Skip; }
    std::optional<platform::WriteFailure> Keep(cv::Mat&& frame, int index) override {
        EXPECT_EQ(ReadFrameIndex(frame), index);
        kept.push_back(index);
        return std::nullopt;
    }
    Indices kept;
};

class NoDisplay final : public WalkDisplay {
public:
    bool WantsFrame(bool) override { return false; }
    void ShowFrame(cv::Mat&&) override {}
    void ShowProgress(const WalkProgress&) override {}
    void RepaintBar() override {}
};

TEST(FramePicks, TheWalkKeepsWhatThePickSaysOnMadeUpFrames) {
    const FrameFact undecodable{ReadOutcome::Undecodable, 0};
    const struct {
        const char* what;
        FramePick::Mode mode;
        int step;
        bool fast;
        std::vector<FrameFact> facts;
        Indices kept;
        Indices unreadable;
    } cases[] = {
        {"every third frame",
         FramePick::Mode::Interval,
         3,
         false,
         std::vector<FrameFact>(8),
         {0, 3, 6},
         {}},
        // Fast mode reads only the frames kept; past a frame that gives no picture the walk
        // reads on to the next.
        {"fast mode past a damaged frame",
         FramePick::Mode::Interval,
         3,
         true,
         {{}, {}, {}, undecodable, {}, {}, {}, {}},
         {0, 4, 7},
         {3}},
        // The sharpest of each stretch of three; a damaged frame is passed over, and the last
        // stretch is kept at the range's end.
        {"sharpest",
         FramePick::Mode::Sharpest,
         3,
         true,
         {{ReadOutcome::Frame, 10},
          {ReadOutcome::Frame, 90},
          {ReadOutcome::Frame, 20},
          undecodable,
          {ReadOutcome::Frame, 30},
          {ReadOutcome::Frame, 60},
          {ReadOutcome::Frame, 5}},
         {1, 5, 6},
         {3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MadeUpSource source(c.facts);
        const int last = static_cast<int>(c.facts.size()) - 1;
        std::atomic<int> startMark{0};
        std::atomic<int> position{0};
        std::atomic<int> fastMode{c.fast ? 1 : 0};
        std::atomic<bool> stopped{false};
        std::atomic<bool> saveNow{false};
        const WalkShared shared{startMark, position, fastMode, stopped, saveNow};
        FramePick pick;
        pick.mode = c.mode;
        KeptIndices target;
        NoDisplay display;
        const WalkResult result =
            WalkFrames(source, {0, last, c.step, nullptr, pick, nullptr}, shared, target, display);
        EXPECT_EQ(target.kept, c.kept);
        EXPECT_EQ(result.kept, static_cast<int>(c.kept.size()));
        EXPECT_EQ(result.unreadable.indices, c.unreadable);
        EXPECT_EQ(result.end, WalkEnd::RangeDone);
        EXPECT_EQ(position, last);
        // A pick reads every frame whatever the mode.
        if (c.mode != FramePick::Mode::Interval) {
            EXPECT_EQ(source.grabbed.size(), c.facts.size());
        }
    }
}

}  // namespace
}  // namespace testing_support
