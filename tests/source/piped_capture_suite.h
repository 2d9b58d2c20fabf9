// A capture open on a 1280 × 720 H.264 movie whose frames carry their index: large enough for the
// decoder to get a thread per core. The movie is made once for the suite; each test opens it with
// its frame table complete.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "source/movie_capture.h"
#include "tests/source/piped_movie.h"
#include "tests/support/crafted_movies.h"
#include "tests/support/event_wait.h"
#include "tests/support/temp_folder.h"

namespace testing_support {

template <int Frames, int KeyframeInterval>
class PipedCaptureSuite : public ::testing::Test {
protected:
    static constexpr int kFrames = Frames;

    static void SetUpTestSuite() {
        s_folder = std::make_unique<TempFolder>();
        if (HasFfmpegEncoder("libx264")) {
            PipedMovieRecipe recipe;
            recipe.frames = Frames;
            recipe.width = 1280;
            recipe.height = 720;
            recipe.keyframeInterval = KeyframeInterval;
            s_movie = WritePipedMovie(s_folder->Path(), "piped", recipe);
        }
    }
    static void TearDownTestSuite() { s_folder.reset(); }

    void SetUp() override {
        if (s_movie.empty()) {
            GTEST_SKIP() << "ffmpeg has no encoder libx264";
        }
        ASSERT_EQ(m_capture.Open(s_movie.string()), OpenProblem::None);
        ASSERT_TRUE(m_capture.WaitForFrameTable(kEventWait));
        ASSERT_TRUE(m_capture.FrameTableComplete());
        ASSERT_EQ(m_capture.FrameCount(), Frames);
    }

    static inline std::unique_ptr<TempFolder> s_folder;
    static inline std::filesystem::path s_movie;
    MovieCapture m_capture;
};

}  // namespace testing_support
