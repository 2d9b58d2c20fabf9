// The interval rule and the picks as strategies of their own, fed made-up grey pictures, and the
// walk over a made-up source: which frames each keeps, without a movie.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <memory>
#include <vector>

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

// A 32 × 32 picture of one scene: a ramp from `low` to `high` across, turned `shift` columns
// round (the scene's motion), its levels scaled by `light` (a fade).
cv::Mat Scene(int low, int high, int shift = 0, double light = 1.0) {
    cv::Mat grey(32, 32, CV_8UC1);
    for (int x = 0; x < 32; ++x) {
        const double level = low + (high - low) * ((x + shift) % 32) / 31.0;
        grey.col(x).setTo(static_cast<int>(level * light));
    }
    return grey;
}

// The frames a pick keeps, judged in order with the measures of the frames it looks ahead to,
// the frame held kept when the pick says so or at the end.
Indices KeptBy(PickStrategy& pick, const std::vector<cv::Mat>& pictures) {
    std::vector<FrameMeasures> measured;
    for (const cv::Mat& picture : pictures) {
        measured.push_back(pick.Measure(picture));
    }
    Indices kept;
    int lastKept = 0;
    int held = -1;
    for (std::size_t index = 0; index < measured.size(); ++index) {
        const std::size_t ahead = std::min(pick.Lookahead(), measured.size() - index - 1);
        const std::vector<FrameMeasures> following(
            measured.begin() + static_cast<std::ptrdiff_t>(index + 1),
            measured.begin() + static_cast<std::ptrdiff_t>(index + 1 + ahead));
        const PickVerdict verdict =
            pick.JudgeMeasured(static_cast<int>(index), measured[index], following, lastKept);
        if (verdict.keepHeld && held >= 0) {
            kept.push_back(held);
            lastKept = held;
            held = -1;
        }
        if (verdict.hold) {
            held = static_cast<int>(index);
        } else if (verdict.keep) {
            kept.push_back(static_cast<int>(index));
            lastKept = static_cast<int>(index);
        }
    }
    if (held >= 0) {
        kept.push_back(held);
    }
    return kept;
}

TEST(FramePicks, ShotsKeepTheFirstFrameOfEachShotAtLeastAnIntervalAfterTheLastImage) {
    const cv::Mat a = Scene(0, 100);
    const cv::Mat b = Scene(150, 250);
    const cv::Mat c = Scene(60, 200);
    const cv::Mat black = Uniform(4);
    const cv::Mat white = Uniform(255);
    // A small bright object comes in.
    cv::Mat spot = a.clone();
    spot(cv::Rect(0, 0, 4, 4)).setTo(250);
    // Out to black in ten steps, three black frames, in again in ten: the next shot starts at its
    // first frame that is not blank.
    std::vector<cv::Mat> fade = {a, a};
    for (int step = 9; step >= 0; --step) {
        fade.push_back(Scene(0, 100, 0, step / 10.0));
    }
    fade.insert(fade.end(), 3, black);
    int fadedIn = -1;
    for (int step = 1; step <= 10; ++step) {
        fade.push_back(Scene(150, 250, 0, step / 10.0));
        if (fadedIn < 0 && !IsBlank(fade.back())) {
            fadedIn = static_cast<int>(fade.size()) - 1;
        }
    }
    fade.insert(fade.end(), 3, b);
    std::vector<cv::Mat> longBlack = {a, a};
    longBlack.insert(longBlack.end(), 26, black);
    longBlack.insert(longBlack.end(), 2, b);
    const struct {
        const char* what;
        int step;
        double margin;
        std::vector<cv::Mat> pictures;
        Indices kept;
    } cases[] = {
        {"hard cuts",
         1,
         kDefaultShotThreshold,
         {a, a, a, a, b, b, b, b, b, b, c, c, c},
         {0, 4, 10}},
        // The cut at 2 comes too soon after 0, the one at 9 is kept.
        {"a cut too soon", 3, kDefaultShotThreshold, {a, a, b, b, b, b, b, b, b, c, c, c}, {0, 9}},
        // A cut sooner than the shortest shot after the last is none.
        {"a shot too short", 1, kDefaultShotThreshold, {a, a, a, a, b, b, b, c, c, c}, {0, 4}},
        {"motion within one shot",
         1,
         kDefaultShotThreshold,
         {Scene(0, 100, 0), Scene(0, 100, 1), Scene(0, 100, 2), Scene(0, 100, 3), Scene(0, 100, 4),
          Scene(0, 100, 5)},
         {0}},
        // A change that stands out from none: a cut at a lower margin only.
        {"a small change", 1, kDefaultShotThreshold, {a, a, a, spot, spot}, {0}},
        {"a small change at a lower margin", 1, 0.0, {a, a, a, spot, spot}, {0, 3}},
        {"a flash within one shot", 1, kDefaultShotThreshold, {a, a, a, white, a, a, a}, {0}},
        {"a frame dropped in", 1, kDefaultShotThreshold, {a, a, a, b, a, a, a}, {0}},
        // Faded out to black and in to the next shot: its first picture.
        {"a fade through black", 1, kDefaultShotThreshold, fade, {0, fadedIn}},
        {"a cut to black and back",
         1,
         kDefaultShotThreshold,
         {a, a, black, black, b, b, b},
         {0, 4}},
        // The movie starts black.
        {"blank first frames", 4, kDefaultShotThreshold, {black, black, a, a, a, a}, {2}},
        {"black within the interval",
         2,
         kDefaultShotThreshold,
         {a, a, black, black, black, b, b},
         {0, 5}},
        // Black for longer than the interval and the wait: the black frame is the image of its
        // shot.
        {"black beyond the interval", 2, kDefaultShotThreshold, longBlack, {0, 2, 28}},
    };
    for (const auto& c : cases) {
        const IntervalRule rule(0, static_cast<int>(c.pictures.size()) - 1, c.step, nullptr);
        ShotsPick pick(rule, c.margin);
        EXPECT_EQ(KeptBy(pick, c.pictures), c.kept) << c.what;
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
