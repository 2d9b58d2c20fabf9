// Seconds on the movie's clock: which frames an interval keeps where the frames are not evenly
// spaced, checked against the rule (the last frame at or before each time) worked out by hand.
#include <gtest/gtest.h>

#include <memory>

#include "walk/frame_clock.h"

namespace {

// `frames` frames at each rate in turn, from 0 s.
FrameTimes Pieces(std::initializer_list<std::pair<int, double>> pieces) {
    FrameTimes times;
    double t = 0.0;
    for (const auto& [frames, fps] : pieces) {
        for (int i = 0; i < frames; ++i) {
            times.seconds.push_back(t);
            t += 1.0 / fps;
        }
    }
    times.keyframes.assign(times.seconds.size(), false);
    return times;
}

ClockInterval Clock(FrameTimes times, double seconds) {
    return ClockInterval{std::make_shared<const FrameTimes>(std::move(times)), seconds};
}

TEST(FrameClock, EvenlySpacedMoviesKeepTheStepRule) {
    const struct {
        const char* what;
        FrameTimes times;
        bool even;
    } cases[] = {
        {"30 fps", Pieces({{90, 30.0}}), true},
        {"one frame", Pieces({{1, 30.0}}), true},
        {"30 then 15", Pieces({{150, 30.0}, {75, 15.0}}), false},
        {"25 then 30", Pieces({{50, 25.0}, {50, 30.0}}), false},
        {"one frame dropped",
         [] {
             FrameTimes t = Pieces({{60, 30.0}});
             t.seconds.erase(t.seconds.begin() + 30);
             t.keyframes.pop_back();
             return t;
         }(),
         false},
        // 29.97 frames per second in milliseconds: gaps of 33 and 34 ms.
        {"29.97 in milliseconds",
         [] {
             FrameTimes t;
             for (int i = 0; i < 300; ++i) {
                 t.seconds.push_back(static_cast<int>(i * 1001.0 / 30.0) / 1000.0);
             }
             t.keyframes.assign(300, false);
             return t;
         }(),
         true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EvenlySpaced(c.times), c.even) << c.what;
        EXPECT_EQ(ClockFor(std::make_shared<const FrameTimes>(c.times), 1.0) == nullptr, c.even)
            << c.what;
    }
}

TEST(FrameClock, KeepsTheFrameOnScreenAtEachTimeOnce) {
    // 5 s at 30 frames per second (frames 0 … 149), then 5 s at 15 (150 … 224).
    const FrameTimes vfr = Pieces({{150, 30.0}, {75, 15.0}});
    const struct {
        int first, last;
        double seconds;
        std::vector<int> kept;
    } cases[] = {
        {0, 224, 2.0, {0, 60, 120, 165, 195}},
        {0, 224, 1.5, {0, 45, 90, 135, 165, 187, 210}},
        // From 1/3 s: 1/3, 3 1/3, 6 1/3 (frame 150 + 20), 9 1/3 (150 + 65).
        {10, 224, 3.0, {10, 100, 170, 215}},
        // A range that ends before a time: 0, 2 and 4 s fall in 0 … 130.
        {0, 130, 2.0, {0, 60, 120}},
        // Around the change of rate, times 50 ms apart: 4.833 s, 4.883 (146), 4.933 (148),
        // 4.983 (149), 5.033 (150), 5.083 (151), 5.133 (152), 5.183 (152 again); 153 stands at
        // 5.2 s, past the last time.
        {145, 153, 0.05, {145, 146, 148, 149, 150, 151, 152}},
        // Times that fall on a frame's own time keep that frame: 5.333 s is frame 155's.
        {148, 160, 0.1, {148, 150, 152, 153, 155, 156, 158, 159}},
        {200, 200, 2.0, {200}},
        {224, 224, 0.5, {224}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FramesOnClock(Clock(vfr, c.seconds), c.first, c.last), c.kept)
            << c.first << "-" << c.last << " every " << c.seconds << " s";
    }
}

// The rule taken literally, one time after another: the frames of every interval agree with it.
TEST(FrameClock, AgreesWithTheRuleTimeByTime) {
    const FrameTimes vfr = Pieces({{37, 24.0}, {50, 60.0}, {20, 7.5}, {40, 30.0}});
    for (const double seconds : {0.004, 0.0167, 0.03, 0.1, 0.13, 0.5, 1.0, 2.7, 100.0}) {
        for (const auto& [first, last] : {std::pair{0, 146}, {5, 90}, {36, 37}, {100, 146}}) {
            std::vector<int> rule;
            const double origin = vfr.seconds[static_cast<size_t>(first)];
            for (int k = 0;; ++k) {
                const double t = origin + k * seconds;
                if (t > vfr.seconds[static_cast<size_t>(last)] + 1e-6) {
                    break;
                }
                int frame = first;
                while (frame < last && vfr.seconds[static_cast<size_t>(frame + 1)] <= t + 1e-6) {
                    ++frame;
                }
                if (rule.empty() || rule.back() != frame) {
                    rule.push_back(frame);
                }
            }
            EXPECT_EQ(FramesOnClock(Clock(vfr, seconds), first, last), rule)
                << first << "-" << last << " every " << seconds << " s";
        }
    }
}

TEST(FrameClock, StepsGoToTheFrameOnScreenAnIntervalAway) {
    const ClockInterval clock = Clock(Pieces({{150, 30.0}, {75, 15.0}}), 2.0);
    const struct {
        int from, direction, expected;
    } cases[] = {
        {0, 1, 60},    {60, 1, 120},   {120, 1, 165},  {165, 1, 195}, {195, 1, 224},
        {224, 1, 224}, {195, -1, 165}, {165, -1, 120}, {30, -1, 0},   {0, -1, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StepOnClock(clock, c.from, c.direction), c.expected)
            << c.from << " by " << c.direction;
    }
    // An interval shorter than a gap still moves one frame.
    EXPECT_EQ(StepOnClock(Clock(Pieces({{150, 30.0}, {75, 15.0}}), 0.01), 160, 1), 161);
    EXPECT_EQ(StepOnClock(Clock(Pieces({{150, 30.0}, {75, 15.0}}), 0.01), 160, -1), 159);
}

}  // namespace
