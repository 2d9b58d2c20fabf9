// Timeline bar mapping, hit test, drag rules, band and estimate, without a window.
#include <gtest/gtest.h>

#include <climits>

#include "timeline/bar_geometry.h"

namespace {

using namespace timeline;

TEST(BarGeometry, FrameToXOverTheClientWidth) {
    const struct {
        int frame, maxFrame, clientWidth, x;
    } cases[] = {
        {0, 399, 400, 0}, {399, 399, 400, 400}, {200, 399, 400, 200},
        {1, 399, 400, 1}, {-10, 399, 400, -10}, {798, 399, 400, 800},
        {100, 0, 400, 0}, {5, 1, 400, 2000},    {INT_MAX, 1, 400, INT_MAX},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FrameToX(c.frame, c.maxFrame, c.clientWidth), c.x)
            << c.frame << " of " << c.maxFrame;
    }
}

TEST(BarGeometry, XToFrameOverTheOuterWidth) {
    const struct {
        int x, maxFrame, outerWidth, frame;
    } cases[] = {
        // Not the inverse of FrameToX: x 200 gives 198 and x 400 gives 397 at width 400.
        {200, 399, 402, 198},
        {400, 399, 402, 397},
        {0, 399, 402, 0},
        {402, 399, 402, 399},
        // Truncation toward zero on both sides of the bar.
        {-1, 399, 402, 0},
        {-3, 399, 402, -2},
        {804, 399, 402, 798},
        {100, 0, 402, 0},
        {100, 399, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(XToFrame(c.x, c.maxFrame, c.outerWidth), c.frame) << c.x;
    }
}

TEST(BarGeometry, HitTestReachAndPriorities) {
    // Client width 400, last frame 399: frame f lies at x = f * 400 / 399, truncated.
    const struct {
        BarMarks marks;
        double x;
        DragMode expected;
    } cases[] = {
        // Position line at x 200 alone: 9 pixels reach, 10 do not.
        {{0, 399, 200, 399}, 209, DragPosition},
        {{0, 399, 200, 399}, 191, DragPosition},
        {{0, 399, 200, 399}, 210, DragNone},
        {{0, 399, 200, 399}, 190, DragNone},
        // The difference is truncated before it is compared: 9.9 pixels still reach.
        {{0, 399, 200, 399}, 209.9, DragPosition},
        {{0, 399, 200, 399}, 190.1, DragPosition},
        // Start mark at x 100, end mark at x 300.
        {{100, 300, 200, 399}, 109, DragStart},
        {{100, 300, 200, 399}, 110, DragNone},
        {{100, 300, 200, 399}, 291, DragEnd},
        {{100, 300, 200, 399}, 290, DragNone},
        // Position line on the start mark: the position wins.
        {{100, 300, 100, 399}, 100, DragPosition},
        // Start and end together, position elsewhere: the start mark wins.
        {{150, 150, 300, 399}, 152, DragStart},
        // Position and end mark together: the position wins.
        {{0, 399, 399, 399}, 400, DragPosition},
        // Marks outside the movie (set before a shorter count came) are within reach only there.
        {{-1, 500, 200, 399}, 0, DragStart},
        {{0, 500, 200, 399}, 501, DragEnd},
        // No movie: nothing on show, nothing to take hold of.
        {{0, 0, 0, 0}, 0, DragNone},
        {{0, 0, 0, 0}, 5, DragNone},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HitTest(c.x, c.marks, 400), c.expected)
            << "x " << c.x << " start " << c.marks.startFrame << " end " << c.marks.endFrame
            << " position " << c.marks.curFrame;
    }
}

TEST(BarGeometry, DragKeepsEveryFieldInsideTheMovie) {
    const struct {
        DragMode mode;
        int frame, maxFrame, expected;
    } cases[] = {
        {DragStart, -5, 399, 0},    {DragStart, 1000, 399, 399},   {DragStart, 50, 399, 50},
        {DragEnd, -20, 399, 0},     {DragEnd, 500, 399, 399},      {DragEnd, 50, 399, 50},
        {DragPosition, -3, 399, 0}, {DragPosition, 500, 399, 399}, {DragPosition, 50, 399, 50},
        {DragNone, 500, 399, 500},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DraggedFrame(c.mode, c.frame, c.maxFrame), c.expected)
            << c.mode << " " << c.frame;
    }
}

TEST(BarGeometry, ClampPositionLowerBoundFirst) {
    const struct {
        long long frame;
        int maxFrame, expected;
    } cases[] = {
        {-5, 299, 0},
        {3 - 5, 299, 0},
        {297 + 10, 299, 299},
        {150, 299, 150},
        {5, 0, 0},
        {-5, 0, 0},
        // A movie that reports no frames: the upper bound wins.
        {5, -1, -1},
        {-5, -1, -1},
        {1LL + INT_MAX, 299, 299},
        {-1LL + INT_MIN, 299, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ClampPosition(c.frame, c.maxFrame), c.expected) << c.frame;
    }
}

TEST(BarGeometry, BandInOrderAndNothingWithoutARange) {
    const struct {
        BarMarks marks;
        BarLayout expected;
    } cases[] = {
        {{100, 300, 200, 399}, {true, 100, 300, 200}},
        // The start mark after the end mark: the band between them, in order.
        {{300, 100, 200, 399}, {true, 100, 300, 200}},
        {{0, 399, 0, 399}, {true, 0, 400, 0}},
        {{0, 0, 0, 0}, {false, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        const BarLayout layout = LayOutBar(c.marks, 400);
        EXPECT_EQ(layout.hasRange, c.expected.hasRange);
        EXPECT_EQ(layout.bandLeft, c.expected.bandLeft);
        EXPECT_EQ(layout.bandRight, c.expected.bandRight);
        EXPECT_EQ(layout.positionX, c.expected.positionX);
    }
}

TEST(BarGeometry, OutputCountEstimate) {
    const struct {
        std::string text;
        BarMarks marks;
        int step;
        std::optional<std::string> expected;
    } cases[] = {
        {"", {0, 299, 0, 299}, 60, "出力枚数: 5"},
        {"", {0, 300, 0, 300}, 60, "出力枚数: 6"},
        {"", {120, 120, 0, 299}, 7, "出力枚数: 1"},
        // Reversed marks: the export puts them in order.
        {"", {100, 50, 0, 299}, 10, "出力枚数: 6"},
        // A step below 1 writes every frame.
        {"", {0, 299, 0, 299}, -30, "出力枚数: 300"},
        {"", {0, 299, 0, 299}, 1, "出力枚数: 300"},
        {"", {0, 299, 0, 299}, 0, "出力枚数: 300"},
        {"", {0, 299, 0, 299}, INT_MAX, "出力枚数: 1"},
        {"12 枚 (4%)", {0, 299, 0, 299}, 60, std::nullopt},
        {"", {0, 0, 0, 0}, 60, std::nullopt},
        // Extremes that would overflow 32-bit arithmetic.
        {"", {INT_MAX, INT_MIN, 0, 299}, -1, "出力枚数: 4294967296"},
        {"", {0, 299, 0, 299}, INT_MIN, "出力枚数: 300"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EstimateLine(c.text, c.marks, c.step), c.expected) << c.step;
    }
}

}  // namespace
