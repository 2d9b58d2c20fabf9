// The rules that list frames in place of an interval, fed made-up frame times: places named by
// frame or time, N evenly spread on the clock, the frames at given places, the keyframes.
#include <gtest/gtest.h>

#include <climits>

#include "walk/interval_rule.h"
#include "walk/listed_frames.h"
#include "walk/movie_place.h"

namespace {

using Indices = std::vector<int>;

MoviePlace Frame(int frame) {
    return {MoviePlace::Kind::Frame, frame, 0.0};
}

MoviePlace Time(double seconds) {
    return {MoviePlace::Kind::Time, 0, seconds};
}

// Frames at the given times, every `keyEvery`-th a keyframe.
FrameTimes TimesOf(std::vector<double> seconds, int keyEvery = 1) {
    FrameTimes times;
    times.seconds = std::move(seconds);
    for (int i = 0; i < times.Count(); ++i) {
        times.keyframes.push_back(i % keyEvery == 0);
    }
    return times;
}

// 40 frames at 10 per second, then 10 frames at 2 per second (frames 40 … 49 at 4.0 … 8.5 s).
FrameTimes VariableRate() {
    std::vector<double> seconds;
    for (int i = 0; i < 40; ++i) {
        seconds.push_back(i * 0.1);
    }
    for (int i = 0; i < 10; ++i) {
        seconds.push_back(4.0 + i * 0.5);
    }
    return TimesOf(seconds, 7);
}

TEST(MoviePlace, FramesAndTimesAsTyped) {
    const struct {
        const char* text;
        std::optional<MoviePlace> place;
    } cases[] = {
        {"0", Frame(0)},           {"120", Frame(120)},
        {"1:30.5", Time(90.5)},    {"0:01:30.500", Time(90.5)},
        {"90.5s", Time(90.5)},     {"2s", Time(2.0)},
        {"1:02:03", Time(3723.0)}, {"0:00", Time(0.0)},
        {"125:00", Time(7500.0)},  {"", std::nullopt},
        {"-1", std::nullopt},      {"1.5", std::nullopt},
        {"s", std::nullopt},       {"1:60", std::nullopt},
        {"1:60:00", std::nullopt}, {"1::00", std::nullopt},
        {"1:2:3:4", std::nullopt}, {"1:30.", std::nullopt},
        {" 12", std::nullopt},     {"99999999999", std::nullopt},
        {"1e3s", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseMoviePlace(c.text), c.place) << c.text;
    }
}

TEST(MoviePlace, TheFrameOnScreenAndPastTheEnd) {
    const FrameTimes times = VariableRate();
    const struct {
        MoviePlace place;
        std::optional<int> frame;
    } cases[] = {
        {Frame(0), 0},   {Frame(49), 49},  {Frame(50), std::nullopt}, {Time(0.0), 0},
        {Time(0.25), 2}, {Time(0.3), 3},   {Time(4.0), 40},           {Time(4.49), 40},
        {Time(8.5), 49}, {Time(8.99), 49}, {Time(9.0), std::nullopt}, {Time(100.0), std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FrameOfPlace(times, c.place), c.frame) << c.place.seconds << " " << c.place.frame;
    }
}

TEST(ListedFrames, EvenlySpreadOnTheClock) {
    const FrameTimes variable = VariableRate();
    const FrameTimes even = TimesOf({0.0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1.0});
    // Frame 0 is on screen for 4.9 s, frames 1 … 3 for hundredths.
    const FrameTimes heldFirst = TimesOf({0.0, 4.9, 4.95, 5.0});
    // Frame 3 is on screen for almost 10 s before the last.
    const FrameTimes heldLate = TimesOf({0.0, 0.01, 0.02, 0.03, 10.0});
    const struct {
        const char* what;
        const FrameTimes& times;
        int first, last, count;
        Indices frames;
    } cases[] = {
        {"even, ends included", even, 0, 10, 3, {0, 5, 10}},
        {"even, one", even, 0, 10, 1, {0}},
        {"even, as many as frames", even, 2, 5, 4, {2, 3, 4, 5}},
        {"even, more than frames", even, 2, 5, 9, {2, 3, 4, 5}},
        {"even, a part", even, 1, 9, 5, {1, 3, 5, 7, 9}},
        // 0 … 8.5 s in five steps of 2.125 s: 0, 2.125, 4.25, 6.375, 8.5.
        {"by the clock, not by index", variable, 0, 49, 5, {0, 21, 40, 44, 49}},
        // 0, 2.5 and 5 s: frame 0 is on screen at the first two.
        {"a frame held at two times gives the next one", heldFirst, 0, 3, 3, {0, 1, 3}},
        // 0, 3.33, 6.67 and 10 s: frame 3 at the middle two; the frames left make room.
        {"the frames left make room for the rest", heldLate, 0, 4, 4, {0, 2, 3, 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Indices frames = FramesEvenlySpread(c.times, c.first, c.last, c.count);
        EXPECT_EQ(frames, c.frames);
        // The same answer every time.
        EXPECT_EQ(FramesEvenlySpread(c.times, c.first, c.last, c.count), frames);
    }
}

TEST(ListedFrames, AtPlacesSortedOnceOrThePlacePastTheEnd) {
    const FrameTimes times = VariableRate();
    const struct {
        const char* what;
        std::vector<MoviePlace> places;
        Indices frames;
        std::optional<MoviePlace> pastTheEnd;
    } cases[] = {
        {"out of order", {Time(5.0), Frame(3), Time(0.1)}, {1, 3, 42}, std::nullopt},
        {"the same frame twice", {Frame(40), Time(4.2), Frame(40)}, {40}, std::nullopt},
        {"past the end", {Frame(2), Time(20.0), Frame(60)}, {}, Time(20.0)},
        {"an index past the end", {Frame(50)}, {}, Frame(50)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const PlacedFrames placed = FramesAtPlaces(times, c.places);
        EXPECT_EQ(placed.frames, c.frames);
        EXPECT_EQ(placed.pastTheEnd, c.pastTheEnd);
    }
}

TEST(ListedFrames, KeyframesOfTheRange) {
    const FrameTimes times = VariableRate();
    EXPECT_EQ(KeyframesOf(times, 0, 49), (Indices{0, 7, 14, 21, 28, 35, 42, 49}));
    EXPECT_EQ(KeyframesOf(times, 8, 30), (Indices{14, 21, 28}));
    EXPECT_EQ(KeyframesOf(times, 43, 48), Indices{});
    EXPECT_EQ(KeyframesOf(times, 40, 400), (Indices{42, 49}));
}

TEST(ListedFrames, TheRuleKeepsOnlyTheListAndJumpsBetweenIt) {
    const IntervalRule rule(0, 100, 10, nullptr, std::make_shared<const Indices>(Indices{3, 50}));
    EXPECT_TRUE(rule.Listed());
    EXPECT_TRUE(rule.OnInterval(3, 0));
    EXPECT_FALSE(rule.OnInterval(10, 0));
    EXPECT_TRUE(rule.OnInterval(50, 3));
    EXPECT_EQ(rule.FastNext(-1), 3);
    EXPECT_EQ(rule.FastNext(3), 50);
    EXPECT_EQ(rule.FastNext(50), INT_MAX);
    EXPECT_FALSE(IntervalRule(0, 100, 10, nullptr).Listed());
}

}  // namespace
