// The batch export's option values, the frames it takes from a movie and its interval.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "batch/batch_options.h"
#include "batch/frame_range.h"

namespace {

TEST(BatchOptions, WholeNumbers) {
    const struct {
        const char* text;
        int minimum;
        std::optional<int> value;
    } cases[] = {
        {"0", 0, 0},
        {"12", 1, 12},
        {"007", 0, 7},
        {"2147483647", 0, INT_MAX},
        {"2147483648", 0, std::nullopt},
        {"0", 1, std::nullopt},
        {"", 0, std::nullopt},
        {"-1", 0, std::nullopt},
        {"+3", 0, std::nullopt},
        {"1.5", 0, std::nullopt},
        {"1e3", 0, std::nullopt},
        {" 2", 0, std::nullopt},
        {"2 ", 0, std::nullopt},
        {"二", 0, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseWholeNumber(c.text, c.minimum), c.value) << '"' << c.text << '"';
    }
}

TEST(BatchOptions, SecondsAndFormats) {
    const struct {
        const char* text;
        std::optional<double> value;
    } seconds[] = {
        {"2", 2.0},
        {"0.5", 0.5},
        {"1.5e1", 15.0},
        {".25", 0.25},
        {"0", std::nullopt},
        {"-1", std::nullopt},
        {"1,5", std::nullopt},
        {"", std::nullopt},
        {"inf", std::nullopt},
        {"nan", std::nullopt},
        {"1e999", std::nullopt},
        {"2s", std::nullopt},
    };
    for (const auto& c : seconds) {
        EXPECT_EQ(ParsePositiveSeconds(c.text), c.value) << '"' << c.text << '"';
    }
    EXPECT_EQ(ParseImageFormat("jpg"), "jpg");
    EXPECT_EQ(ParseImageFormat("png"), "png");
    // TIFF's images are named ".tif" whichever way the option spells it.
    EXPECT_EQ(ParseImageFormat("tiff"), "tif");
    EXPECT_EQ(ParseImageFormat("tif"), "tif");
    EXPECT_EQ(ParseImageFormat("webp"), CanWriteFormat(ImageFormat::Webp)
                                            ? std::optional<std::string>("webp")
                                            : std::nullopt);
    for (const char* wrong : {"JPG", "jpeg", "bmp", ".png", "", "WEBP"}) {
        EXPECT_EQ(ParseImageFormat(wrong), std::nullopt) << wrong;
    }
}

TEST(BatchOptions, ChecksOfTheWhole) {
    BatchOptions options;
    EXPECT_NE(CheckBatchOptions(options), "") << "no movie";
    options.movies = {"a.mp4"};
    EXPECT_EQ(CheckBatchOptions(options), "");
    options.everyFrames = 5;
    options.everySeconds = 1.0;
    EXPECT_NE(CheckBatchOptions(options).find("--every-seconds"), std::string::npos);
    options.everySeconds.reset();
    options.fromFrame = 10;
    options.toFrame = 10;
    EXPECT_EQ(CheckBatchOptions(options), "") << "one frame";
    options.toFrame = 9;
    EXPECT_NE(CheckBatchOptions(options).find("--from"), std::string::npos);
    EXPECT_GE(DefaultJobCount(), 1);
}

TEST(BatchOptions, StepAsTheIntervalEditConvertsIt) {
    const struct {
        std::optional<int> frames;
        std::optional<double> seconds;
        double fps;
        int step;
    } cases[] = {
        {std::nullopt, std::nullopt, 30.0, 60},  // the dialog's default
        {7, std::nullopt, 30.0, 7},
        {std::nullopt, 2.0, 29.97, 60},        // 59.94
        {std::nullopt, 1.5, 29.97, 45},        // 44.955
        {std::nullopt, 0.5, 25.0, 13},         // 12.5, halves away from zero
        {std::nullopt, 0.01, 30.0, 1},         // 0.3 rounds to 0, raised to 1
        {std::nullopt, 2.0, 0.0, 1},           // no frame rate
        {std::nullopt, 1e300, 30.0, INT_MAX},  // beyond the int range: the first frame alone
    };
    for (const auto& c : cases) {
        BatchOptions options;
        options.everyFrames = c.frames;
        options.everySeconds = c.seconds;
        EXPECT_EQ(StepForMovie(options, c.fps), c.step)
            << c.frames.value_or(-1) << " frames, " << c.seconds.value_or(-1) << " s at " << c.fps;
    }
}

TEST(FrameRange, SpanFittedToTheMovie) {
    const struct {
        std::optional<int> from;
        std::optional<int> to;
        int frames;
        std::optional<std::pair<int, int>> span;
    } cases[] = {
        {std::nullopt, std::nullopt, 100, {{0, 99}}},
        {10, std::nullopt, 100, {{10, 99}}},
        {std::nullopt, 20, 100, {{0, 20}}},
        {99, 99, 100, {{99, 99}}},
        {5, 500, 100, {{5, 99}}},  // a --to past the end stops at the last frame
        {100, std::nullopt, 100, std::nullopt},
        {std::nullopt, std::nullopt, 0, std::nullopt},
        {std::nullopt, std::nullopt, 1, {{0, 0}}},
    };
    for (const auto& c : cases) {
        const std::optional<FrameSpan> span = SpanOfMovie(c.from, c.to, c.frames);
        ASSERT_EQ(span.has_value(), c.span.has_value())
            << c.from.value_or(-1) << ".." << c.to.value_or(-1) << " of " << c.frames;
        if (span) {
            EXPECT_EQ(span->first, c.span->first);
            EXPECT_EQ(span->last, c.span->second);
        }
    }
}

TEST(FrameRange, TheWalkEndsOnTheLastFrame) {
    const WalkRange range = WalkRangeOf(FrameSpan{3, 12}, 4);
    EXPECT_EQ(range.firstFrame, 3);
    EXPECT_EQ(range.lastFrame, 12);
    EXPECT_EQ(range.step, 4);
}

}  // namespace
