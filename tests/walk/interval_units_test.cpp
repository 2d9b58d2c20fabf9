// The interval in whole frames and its conversions between frames and seconds.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "platform/number_text.h"
#include "walk/interval_units.h"

namespace {

// Table-driven checks of three steps that build on each other: rounding a double to an int,
// turning an interval in frames or seconds into whole frames, and converting between the two units
// for display. Each test walks its own table and prints the inputs of a failing row. The tables
// concentrate on halves, the ends of the int range and a frame rate of 0.
constexpr double kInf = std::numeric_limits<double>::infinity();
// NaN compares false with every number, so a range check that only looks for values too small or
// too large lets it through.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// 0.49999999999999994 is the largest double below one half: adding 0.5 and truncating would give
// 1, since the sum itself rounds up to 1.0.
TEST(IntervalUnits, RoundToIntHalvesAwayFromZero) {
    const struct {
        double value;
        int expected;
    } cases[] = {
        {2.5, 3},
        {-2.5, -3},
        {2.4999, 2},
        {0.49999999999999994, 0},
        {-0.5, -1},
        {44.955, 45},
        {0.0, 0},
        {2147483647.0, INT_MAX},
        {2147483647.4, INT_MAX},
        {-2147483648.4, INT_MIN},
        // Outside the int range or not finite: the smallest int.
        {2147483647.5, INT_MIN},
        {-2147483648.5, INT_MIN},
        {1e300, INT_MIN},
        {kInf, INT_MIN},
        {-kInf, INT_MIN},
        {kNaN, INT_MIN},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RoundToInt(c.value), c.expected) << c.value;
    }
}

// Too large a product ends at the int limit of its sign, where RoundToInt alone gives INT_MIN for
// both: 1e9 s at 240 is INT_MAX. Infinity times a rate of 0 is NaN, hence INT_MIN.
TEST(IntervalUnits, IntervalInFrames) {
    const struct {
        double interval;
        bool inSeconds;
        double fps;
        int expected;
    } cases[] = {
        {2.5, false, 29.97, 3},     {60, false, 0, 60},
        {1.5, true, 29.97, 45},     {2, true, 29.97, 60},
        {1.67, true, 29.97, 50},    {0.004, true, 240, 1},
        {-1.5, true, 30, -45},      {0, true, 30, 0},
        {kInf, true, 0, INT_MIN},   {2, true, 0, 0},
        {1e9, true, 240, INT_MAX},  {1e10, false, 30, INT_MAX},
        {kInf, false, 30, INT_MAX}, {-kInf, false, 30, INT_MIN},
        {-1e10, true, 30, INT_MIN},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IntervalInFrames(c.interval, c.inSeconds, c.fps), c.expected)
            << c.interval << (c.inSeconds ? " s at " : " frames at ") << c.fps;
    }
}

TEST(IntervalUnits, ConversionsAsTheEditShowsThem) {
    const struct {
        double frames;
        double fps;
        const char* seconds;
        const char* back;
    } cases[] = {
        {60, 29.97, "2", "60"},
        {50, 29.97, "1.67", "50"},
        {45, 30, "1.5", "45"},
        // Too short for two decimals: the value does not survive the round trip.
        {1, 240, "0", "0"},
        {240, 240, "1", "240"},
        {1000, 29.97, "33.37", "1000"},
        {-45, 30, "-1.5", "-45"},
        // No frame rate: the division gives an infinite value, shown as it is.
        {60, 0, "inf", "-nan"},
    };
    for (const auto& c : cases) {
        // The way back starts from this double, not from its text. 50 frames at 29.97 give 1.67 s,
        // and 1.67 * 29.97 = 50.05 comes back as 50.
        const double seconds = FramesToSeconds(c.frames, c.fps);
        EXPECT_EQ(platform::FormatDouble(seconds), c.seconds) << c.frames << " at " << c.fps;
        EXPECT_EQ(platform::FormatDouble(SecondsToFrames(seconds, c.fps)), c.back)
            << c.frames << " at " << c.fps;
    }
}

}  // namespace
