// The dialog on a variable-rate movie: the count it takes and the frames the preview shows.
#include <gtest/gtest.h>

#include "app/stillpick_dlg.h"
#include "source/movie_capture.h"
#include "tests/support/crafted_movies.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_movie.h"

namespace {

using testing_support::ReadFrameIndex;

class SourceDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!testing_support::HasFfmpegEncoder("libx264")) {
            GTEST_SKIP() << "ffmpeg has no encoder libx264";
        }
        m_dialog.Create();
        m_dialog.show();
    }
    void TearDown() override { g_capture.Release(); }

    void Open(const std::filesystem::path& movie) {
        m_dialog.m_moviePath = movie.string();
        ASSERT_TRUE(m_dialog.OpenMovie());
    }
    int Shown() const { return ReadFrameIndex(m_dialog.m_view.Image()); }

    testing_support::TempFolder m_folder;
    CStillpickDlg m_dialog;
};

TEST_F(SourceDialogTest, PreviewShowsTheFrameUnderThePositionOnAVariableRateMovie) {
    // Matroska states no frame count: the stated duration times the rate would give 240.
    testing_support::CraftedMovieRecipe recipe;
    recipe.times = testing_support::PiecewiseRateTimes({{60, 30.0}, {60, 15.0}, {60, 30.0}});
    recipe.bFrames = 3;
    recipe.keyframeInterval = 40;
    recipe.extension = ".mkv";
    Open(WriteCraftedMovie(m_folder.Path(), "vfr", recipe));

    EXPECT_EQ(m_dialog.m_bar.m_maxFrame, 179);
    EXPECT_EQ(m_dialog.m_bar.m_endFrame, 179);
    EXPECT_EQ(Shown(), 0);
    for (int frame : {100, 150, 61, 119, 2, 179, 80}) {
        m_dialog.m_bar.m_curFrame = frame;
        m_dialog.m_bar.ShowCurrentFrame();
        EXPECT_EQ(Shown(), frame);
    }
    EXPECT_EQ(m_dialog.m_bar.StepPosition(1), 81);
    EXPECT_EQ(Shown(), 81);
    EXPECT_EQ(m_dialog.m_bar.StepPosition(-30), 51);
    EXPECT_EQ(Shown(), 51);
}

TEST_F(SourceDialogTest, PreviewShowsAPortraitPhoneMovieUpright) {
    testing_support::CraftedMovieRecipe recipe;
    recipe.width = 120;
    recipe.height = 160;
    recipe.times = testing_support::ConstantRateTimes(30, 30.0);
    recipe.rotation = 90;
    Open(WriteCraftedMovie(m_folder.Path(), "portrait", recipe));

    EXPECT_EQ(m_dialog.m_view.Image().cols, 120);
    EXPECT_EQ(m_dialog.m_view.Image().rows, 160);
    EXPECT_EQ(Shown(), 0);
    m_dialog.m_bar.m_curFrame = 17;
    m_dialog.m_bar.ShowCurrentFrame();
    EXPECT_EQ(Shown(), 17);
}

}  // namespace
