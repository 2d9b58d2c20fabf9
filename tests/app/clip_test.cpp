// The clip extraction test's own rules: its step and the clip's name, rate and size. What it
// shares with the continuous export is tested over both runs in both_runs_test.cpp.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <fstream>
#include <limits>

#include "app/app_globals.h"
#include "clip/clip_writer.h"
#include "res/resource.h"
#include "source/movie_capture.h"
#include "tests/support/event_wait.h"
#include "tests/support/run_support.h"
#include "tests/support/test_movie.h"

namespace testing_support {
namespace {

using Indices = std::vector<int>;

TEST(ClipStepFrames, TruncatedAndAtLeastOne) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double interval;
        int step;
    } cases[] = {{60, 60},  {2.9, 2}, {1, 1},    {0.5, 1},
                 {0, 1},    {-3, 1},  {-0.5, 1}, {2147483647.0, INT_MAX},
                 {1e12, 1}, {nan, 1}, {inf, 1},  {-inf, 1}};
    for (const auto& c : cases) {
        EXPECT_EQ(ClipStepFrames(c.interval), c.step) << c.interval;
    }
}

TEST(ClipPath, NameAndMovSuffix) {
    EXPECT_EQ(ClipPath("/out/", "walk"), "/out/walk.mov");
    EXPECT_EQ(ClipPath("/out/", ""), "/out/.mov");
    EXPECT_EQ(ClipPath("/out/", std::string(251, 'a')), "/out/" + std::string(251, 'a') + ".mov");
    EXPECT_EQ(ClipPath("/out/", std::string(253, 'a')), "/out/" + std::string(251, 'a') + ".mov");
}

class ClipRun : public RunTest {
protected:
    std::filesystem::path ClipFile() { return out / "walk.mov"; }
};

TEST_F(ClipRun, TheClipHasTheMoviesRateAndSizeAndTheButtonStaysHidden) {
    Configure(0, 300, 60, 0);
    dialog->OnClipTest();
    ASSERT_NO_FATAL_FAILURE(WaitForRunEnd());

    const Clip clip = ReadClip(ClipFile());
    ASSERT_TRUE(clip.opened);
    EXPECT_EQ(clip.frames, (Indices{0, 60, 120, 180, 240, 300}));
    EXPECT_NEAR(clip.fps, 30.0, 0.01);
    EXPECT_EQ(clip.width, 320);
    EXPECT_EQ(clip.height, 240);
    EXPECT_FALSE(dialog->GetDlgItem(IDC_CLIP_TEST)->isVisible());
}

TEST_F(ClipRun, TheClipOfAnEarlierTestIsNotAskedAboutAndIsReplaced) {
    std::filesystem::create_directories(out);
    std::ofstream(ClipFile()) << "old clip";
    Configure(0, 300, 60, 0);
    dialog->OnClipTest();
    ASSERT_NO_FATAL_FAILURE(WaitForRunEnd());
    EXPECT_TRUE(prompts.messages.empty());
    EXPECT_EQ(ReadClip(ClipFile()).frames, (Indices{0, 60, 120, 180, 240, 300}));
}

// A damaged MJPEG AVI (bytes zeroed at a fifth of the file): the clip ends at the first frame that
// does not decode, holding the frames before it, and the end of the test names that frame.
TEST_F(ClipRun, AnUnreadableFrameEndsTheClipAndIsTold) {
    const std::filesystem::path movie = WriteZeroedIndexedMovie(temp.Path());
    // The first frame that reading in order finds without a picture.
    int unreadable = -1;
    {
        MovieCapture capture;
        ASSERT_EQ(capture.Open(movie.string()), OpenProblem::None);
        cv::Mat frame;
        for (ReadOutcome read = ReadOutcome::Frame; read != ReadOutcome::Ended && unreadable < 0;) {
            const int index = capture.NextIndex();
            read = capture.Read(frame);
            if (read == ReadOutcome::Undecodable) {
                unreadable = index;
            }
        }
    }
    ASSERT_GT(unreadable, 0);

    ASSERT_NO_FATAL_FAILURE(OpenMovie(movie));
    ASSERT_TRUE(WaitForFrameCount(*dialog));
    SetOutputFolder(out);
    prompts.messages.clear();
    Configure(0, dialog->m_bar.m_maxFrame, 7, 0);
    dialog->OnClipTest();
    ASSERT_NO_FATAL_FAILURE(WaitForRunEnd());

    Indices before;
    for (int index = 0; index < unreadable; index += 7) {
        before.push_back(index);
    }
    EXPECT_EQ(ReadClip(out / "damaged.mov").frames, before);
    const std::vector<std::string> texts = prompts.MessageTexts();
    const std::string told =
        "読めないフレームが 1 枚ありました (" + std::to_string(unreadable) + ")";
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [&](const std::string& text) {
        return text.find(told) != std::string::npos;
    })) << told;
}

}  // namespace
}  // namespace testing_support
