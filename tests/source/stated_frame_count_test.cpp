// Frame counts from header values: damaged or absurd headers never give a negative or overflowing
// count, neither in the computation nor on a movie whose stated duration was overwritten.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "source/movie_capture.h"
#include "source/movie_decoder.h"
#include "source/stated_frame_count.h"
#include "tests/support/crafted_movies.h"
#include "tests/support/event_wait.h"
#include "tests/support/temp_folder.h"

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kNan = std::numeric_limits<double>::quiet_NaN();

TEST(StatedFrameCount, StaysWithinZeroAndTheLargestCount) {
    const struct {
        int64_t stated;
        double seconds;
        double fps;
        int count;
    } cases[] = {
        {250, 0.0, 0.0, 250},
        {0, 10.0, 25.0, 250},
        {-5, 10.0, 29.97, 300},
        {INT64_MAX, 0.0, 0.0, kMaxStatedFrames},
        {int64_t{1} << 40, 1.0, 1.0, kMaxStatedFrames},
        {0, 1e300, 30.0, kMaxStatedFrames},
        {0, 1e200, 1e200, kMaxStatedFrames},
        {0, -1e300, 30.0, 0},
        {0, 10.0, -30.0, 0},
        {0, kInfinity, 30.0, 0},
        {0, 10.0, kInfinity, 0},
        {0, kNan, 30.0, 0},
        {0, 10.0, kNan, 0},
        {0, -kInfinity, -kInfinity, 0},
        {0, 0.0, 30.0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StatedFrameCount(c.stated, c.seconds, c.fps), c.count)
            << c.stated << " " << c.seconds << " " << c.fps;
    }
}

TEST(StatedFrameCount, ClampedRoundKeepsEveryDoubleInRange) {
    const struct {
        double value;
        int rounded;
    } cases[] = {
        {2.4, 2},  {2.5, 3},          {-0.4, 0},       {-1e300, 0},   {1e300, 1000},
        {kNan, 0}, {kInfinity, 1000}, {-kInfinity, 0}, {999.6, 1000},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ClampedRound(c.value, 0, 1000), c.rounded) << c.value;
    }
}

TEST(StatedFrameCount, AnAbsurdDurationInAHeaderGivesASaneCount) {
    if (!testing_support::HasFfmpegEncoder("libx264")) {
        GTEST_SKIP() << "ffmpeg has no encoder libx264";
    }
    const testing_support::TempFolder folder;
    testing_support::CraftedMovieRecipe recipe;
    recipe.times = testing_support::ConstantRateTimes(40, 20.0);
    recipe.extension = ".mkv";
    recipe.keyframeInterval = 10;
    int made = 0;
    for (const double milliseconds : {1e300, -1e300, 9.2e18, -2000.0, kInfinity, kNan, 1e15}) {
        const std::filesystem::path movie =
            WriteCraftedMovie(folder.Path(), "absurd" + std::to_string(made++), recipe);
        ASSERT_TRUE(testing_support::OverwriteMatroskaDuration(movie, milliseconds));
        MovieDecoder decoder;
        ASSERT_EQ(decoder.Open(movie.string()), Demuxer::Result::Opened) << milliseconds;
        EXPECT_GE(decoder.StatedFrameCount(), 0) << milliseconds;
        EXPECT_LE(decoder.StatedFrameCount(), kMaxStatedFrames) << milliseconds;
        // The frames are counted from the timestamps all the same.
        MovieCapture capture;
        ASSERT_EQ(capture.Open(movie.string()), OpenProblem::None);
        EXPECT_GE(capture.FrameCount(), 0);
        EXPECT_LE(capture.FrameCount(), kMaxStatedFrames);
        capture.SeekFrame(33);
        cv::Mat frame;
        EXPECT_EQ(capture.Read(frame), ReadOutcome::Frame) << milliseconds;
        // Past the last frame the movie has ended, whatever length its header states.
        for (const int past : {40, 41, 5000}) {
            capture.SeekFrame(past);
            EXPECT_EQ(capture.Read(frame), ReadOutcome::Ended)
                << milliseconds << ", frame " << past;
            EXPECT_EQ(capture.NextIndex(), past);
        }
        ASSERT_TRUE(capture.WaitForFrameTable(testing_support::kEventWait)) << milliseconds;
        EXPECT_EQ(capture.FrameCount(), 40) << milliseconds;
    }
}

}  // namespace
