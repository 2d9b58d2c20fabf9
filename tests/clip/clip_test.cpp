// The clip extraction test on the real dialog: the marked range as one .mov clip read back with
// OpenCV, its step, its range and empty-frame rules, and requests during the test.
#include <gtest/gtest.h>

#include <QTest>
#include <climits>
#include <cmath>
#include <fstream>
#include <limits>

#include <opencv2/videoio.hpp>

#include "app/app_globals.h"
#include "clip/clip_writer.h"
#include "res/resource.h"
#include "tests/support/run_support.h"
#include "tests/support/test_movie.h"

namespace testing_support {
namespace {

using Texts = std::vector<std::string>;
using Indices = std::vector<int>;

struct Clip {
    bool opened = false;
    Indices frames;  // the index each frame carries
    double fps = 0;
    int width = 0;
    int height = 0;
};

Clip ReadClip(const std::filesystem::path& path) {
    Clip clip;
    cv::VideoCapture capture(path.string(), cv::CAP_FFMPEG);
    clip.opened = capture.isOpened();
    if (!clip.opened) {
        return clip;
    }
    clip.fps = capture.get(cv::CAP_PROP_FPS);
    clip.width = static_cast<int>(capture.get(cv::CAP_PROP_FRAME_WIDTH));
    clip.height = static_cast<int>(capture.get(cv::CAP_PROP_FRAME_HEIGHT));
    cv::Mat frame;
    while (capture.read(frame) && !frame.empty()) {
        clip.frames.push_back(ReadFrameIndex(frame));
    }
    return clip;
}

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

TEST_F(ClipRun, StepSixtyInNormalAndFastMode) {
    for (const int fastMode : {0, 1}) {
        SCOPED_TRACE(fastMode);
        std::filesystem::remove_all(out);
        HandoffRecorder runRecorder;
        dialog->m_handoff.SetObserver(&runRecorder);
        Configure(0, 300, 60, fastMode);

        dialog->OnClipTest();
        EXPECT_FALSE(dialog->GetDlgItem(IDC_START_EXPORT)->isEnabled());
        EXPECT_TRUE(dialog->GetDlgItem(IDC_ABORT_EXPORT)->isEnabled());
        ASSERT_NO_FATAL_FAILURE(WaitForRunEnd());
        dialog->m_handoff.SetObserver(nullptr);

        const Clip clip = ReadClip(ClipFile());
        ASSERT_TRUE(clip.opened);
        EXPECT_EQ(clip.frames, (Indices{0, 60, 120, 180, 240, 300}));
        EXPECT_NEAR(clip.fps, 30.0, 0.01);
        EXPECT_EQ(clip.width, 320);
        EXPECT_EQ(clip.height, 240);
        EXPECT_EQ(runRecorder.Texts(),
                  (Texts{"1 フレーム (0%)", "2 フレーム (20%)", "3 フレーム (40%)",
                         "4 フレーム (60%)", "5 フレーム (80%)", "6 フレーム (100%)"}));
        EXPECT_EQ(dialog->m_bar.m_text, "");
        EXPECT_EQ(dialog->m_bar.m_curFrame, 300);
        EXPECT_TRUE(dialog->GetDlgItem(IDC_START_EXPORT)->isEnabled());
        EXPECT_FALSE(dialog->GetDlgItem(IDC_ABORT_EXPORT)->isEnabled());
        // Only the clip is written; the button stays hidden.
        EXPECT_EQ(FileNames(out), Texts{"walk.mov"});
        EXPECT_FALSE(dialog->GetDlgItem(IDC_CLIP_TEST)->isVisible());
    }
}

TEST_F(ClipRun, StepAndRangeRules) {
    const struct {
        const char* what;
        int start, end;
        double interval;
        bool seconds;
        Indices frames;
    } cases[] = {
        {"interval 1: every frame", 10, 14, 1, false, {10, 11, 12, 13, 14}},
        {"2.9 frames truncate to 2", 0, 7, 2.9, false, {0, 2, 4, 6}},
        {"2 shown in seconds is taken as 2 frames", 0, 5, 2, true, {0, 2, 4}},
        {"interval 0: step 1", 3, 5, 0, false, {3, 4, 5}},
        {"negative interval: step 1", 3, 5, -4, false, {3, 4, 5}},
        {"start on the end mark", 100, 100, 60, false, {100}},
        {"reversed marks are not put in order", 200, 100, 60, false, {}},
        {"an empty frame ends the test", 297, 305, 1, false, {297, 298, 299, 300}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(out);
        dialog->m_intervalInSeconds = c.seconds;
        Configure(c.start, c.end, c.interval, 0);
        dialog->OnClipTest();
        ASSERT_NO_FATAL_FAILURE(WaitForRunEnd());

        EXPECT_EQ(ReadClip(ClipFile()).frames, c.frames);
        EXPECT_EQ(dialog->m_bar.m_startFrame, c.start);
        EXPECT_EQ(dialog->m_bar.m_endFrame, c.end);
    }
}

TEST_F(ClipRun, StopDuringTheTestCompletesTheClipWithWhatItHas) {
    Configure(0, 300, 60, 0);
    recorder.HoldAt(100);
    dialog->OnClipTest();
    ASSERT_TRUE(recorder.WaitUntilHeld());
    dialog->OnAbortExport();
    EXPECT_FALSE(dialog->GetDlgItem(IDC_ABORT_EXPORT)->isEnabled());
    recorder.Release();
    ASSERT_NO_FATAL_FAILURE(WaitForRunEnd());
    EXPECT_EQ(ReadClip(ClipFile()).frames, (Indices{0, 60}));
    EXPECT_EQ(dialog->m_bar.m_text, "");
}

TEST_F(ClipRun, SingleFrameDuringTheTestGoesIntoTheClip) {
    Configure(0, 300, 60, 0);
    recorder.HoldAt(75);
    dialog->OnClipTest();
    ASSERT_TRUE(recorder.WaitUntilHeld());
    dialog->OnExportOneFrame();
    // Neither a second test nor an export starts while this one runs.
    dialog->OnClipTest();
    dialog->OnStartExport();
    recorder.Release();
    ASSERT_NO_FATAL_FAILURE(WaitForRunEnd());
    EXPECT_EQ(ReadClip(ClipFile()).frames, (Indices{0, 60, 75, 135, 195, 255}));
    EXPECT_EQ(recorder.Texts().size(), 6u);
    EXPECT_EQ(FileNames(out), Texts{"walk.mov"});
}

TEST_F(ClipRun, NotStartedWhileAnExportRuns) {
    Configure(0, 300, 60, 0);
    recorder.HoldAt(30);
    dialog->OnStartExport();
    ASSERT_TRUE(recorder.WaitUntilHeld());
    dialog->OnClipTest();
    recorder.Release();
    ASSERT_NO_FATAL_FAILURE(WaitForRunEnd());
    EXPECT_FALSE(std::filesystem::exists(ClipFile()));
    EXPECT_EQ(CheckedImageIndices(out, "walk", "jpg"), (Indices{0, 60, 120, 180, 240, 300}));
}

TEST_F(ClipRun, WithoutAMovieNothingIsMade) {
    g_capture.Release();
    Configure(0, 300, 60, 0);
    dialog->OnClipTest();
    EXPECT_FALSE(g_exporting);
    EXPECT_EQ(prompts.MessageTexts(), Texts{"動画ファイルが開かれていません"});
    EXPECT_EQ(FileNames(out), Texts{});
    EXPECT_TRUE(dialog->GetDlgItem(IDC_START_EXPORT)->isEnabled());
}

TEST_F(ClipRun, FolderChecksComeFirst) {
    SetOutputFolder(temp.Path() / "missing" / "deeper");
    Configure(0, 300, 60, 0);
    dialog->OnClipTest();
    EXPECT_FALSE(g_exporting);
    EXPECT_EQ(prompts.MessageTexts(), Texts{"出力先フォルダが開けません"});

    // Earlier images: Cancel means no test; the clip of an earlier test is not asked about.
    SetOutputFolder(out);
    std::filesystem::create_directories(out);
    std::ofstream(out / "walk.mov") << "old clip";
    dialog->OnClipTest();
    ASSERT_NO_FATAL_FAILURE(WaitForRunEnd());
    EXPECT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(ReadClip(ClipFile()).frames, (Indices{0, 60, 120, 180, 240, 300}));

    std::ofstream(out / "a.jpg") << "a";
    prompts.answers = {platform::MessageAnswer::Cancel};
    std::filesystem::remove(ClipFile());
    dialog->OnClipTest();
    EXPECT_FALSE(g_exporting);
    EXPECT_EQ(prompts.messages.size(), 2u);
    EXPECT_FALSE(std::filesystem::exists(ClipFile()));
}

}  // namespace
}  // namespace testing_support
