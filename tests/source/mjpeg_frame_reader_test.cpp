// The reader of last resort on an MJPEG AVI made by ffmpeg: every frame asked, after any seek,
// and the end; files of other kinds are not its to read.
#include <gtest/gtest.h>

#include <fstream>

#include "source/mjpeg_frame_reader.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_movie.h"

namespace {

TEST(MjpegFrameReader, DeliversTheFrameAskedAfterAnySeekAndEndsAfterTheLast) {
    const testing_support::TempFolder folder;
    testing_support::MovieRecipe recipe;
    recipe.frames = 40;
    recipe.width = 160;
    recipe.height = 120;
    const std::string movie =
        testing_support::WriteIndexedMovie(folder.Path(), "mjpeg", recipe).string();
    const std::unique_ptr<MjpegFrameReader> reader = MjpegFrameReader::Open(movie);
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->FrameCount(), 40);
    EXPECT_EQ(reader->FrameWidth(), 160);
    EXPECT_EQ(reader->FrameHeight(), 120);
    EXPECT_DOUBLE_EQ(reader->Fps(), 30.0);
    // Its count is the stated one, and no scan will count it.
    EXPECT_FALSE(reader->FrameTableComplete());
    EXPECT_TRUE(reader->WaitForFrameTable(std::chrono::milliseconds(0)));

    cv::Mat picture;
    for (const int index : {0, 1, 2, 20, 21, 5, 39, 38}) {
        ASSERT_EQ(reader->Grab(index), ReadOutcome::Frame) << "frame " << index;
        ASSERT_EQ(reader->Retrieve(picture), ReadOutcome::Frame) << "frame " << index;
        EXPECT_EQ(testing_support::ReadFrameIndex(picture), index);
    }
    for (const int past : {40, 41, 1000}) {
        EXPECT_EQ(reader->Grab(past), ReadOutcome::Ended) << "frame " << past;
    }
    // Read on past the last frame: the end, again and again.
    ASSERT_EQ(reader->Grab(39), ReadOutcome::Frame);
    EXPECT_EQ(reader->Grab(40), ReadOutcome::Ended);
    EXPECT_EQ(reader->Grab(40), ReadOutcome::Ended);
    // After the end, a seek back still finds its frame.
    ASSERT_EQ(reader->Grab(10), ReadOutcome::Frame);
    ASSERT_EQ(reader->Retrieve(picture), ReadOutcome::Frame);
    EXPECT_EQ(testing_support::ReadFrameIndex(picture), 10);
}

TEST(MjpegFrameReader, OpensNothingButMjpegInAvi) {
    const testing_support::TempFolder folder;
    const std::string text = folder / "notes.avi";
    std::ofstream(text) << "not a movie";
    EXPECT_EQ(MjpegFrameReader::Open(text), nullptr);
    EXPECT_EQ(MjpegFrameReader::Open(folder / "missing.avi"), nullptr);
    testing_support::MovieRecipe mpeg4;
    mpeg4.frames = 10;
    mpeg4.width = 160;
    mpeg4.height = 120;
    mpeg4.fourcc = "mp4v";
    mpeg4.extension = ".mp4";
    const std::string movie =
        testing_support::WriteIndexedMovie(folder.Path(), "mpeg4", mpeg4).string();
    EXPECT_EQ(MjpegFrameReader::Open(movie), nullptr);
}

}  // namespace
