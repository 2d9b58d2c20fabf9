// Runs, single-frame export and the clip test on the real dialog with movies whose frame rate
// varies and whose pictures are turned: every image and every clip frame is checked against the
// index it carries.
#include <gtest/gtest.h>

#include <QTest>
#include <algorithm>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/videoio.hpp>

#include "app/stillpick_dlg.h"
#include "export/export_job.h"
#include "source/movie_capture.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/crafted_movies.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_movie.h"

namespace {

using Indices = std::vector<int>;
using testing_support::ReadFrameIndex;

// 30, then 15, then 30 frames per second, B-frames, a keyframe every 40 frames.
const std::filesystem::path& VariableRateMovie() {
    static const testing_support::TempFolder folder;
    static const std::filesystem::path movie = [] {
        testing_support::CraftedMovieRecipe recipe;
        recipe.times = testing_support::PiecewiseRateTimes({{60, 30.0}, {60, 15.0}, {60, 30.0}});
        recipe.bFrames = 3;
        recipe.keyframeInterval = 40;
        return WriteCraftedMovie(folder.Path(), "vfr", recipe);
    }();
    return movie;
}

// A portrait phone movie: stored on its side, turned upright by its rotation.
const std::filesystem::path& PortraitMovie() {
    static const testing_support::TempFolder folder;
    static const std::filesystem::path movie = [] {
        testing_support::CraftedMovieRecipe recipe;
        recipe.width = 120;
        recipe.height = 160;
        recipe.times = testing_support::PiecewiseRateTimes({{30, 30.0}, {30, 20.0}});
        recipe.rotation = 90;
        recipe.keyframeInterval = 25;
        return WriteCraftedMovie(folder.Path(), "portrait", recipe);
    }();
    return movie;
}

// The index of each image in the folder, checked against the index its pixels carry.
Indices WrittenImages(const std::filesystem::path& folder, const std::string& name) {
    Indices indices;
    if (!std::filesystem::exists(folder)) {
        return indices;
    }
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string file = entry.path().filename().string();
        if (file.rfind(name + "_", 0) != 0 || entry.path().extension() != ".jpg") {
            continue;
        }
        const int index = std::stoi(file.substr(name.size() + 1, 6));
        EXPECT_EQ(testing_support::ReadImageFileIndex(entry.path()), index) << file;
        indices.push_back(index);
    }
    std::sort(indices.begin(), indices.end());
    return indices;
}

Indices Grid(int first, int end, int step) {
    Indices indices;
    for (int i = first; i < end; i += step) {
        indices.push_back(i);
    }
    return indices;
}

class MovieRunsTest : public ::testing::Test {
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
        m_dialog.m_outputFolder = m_out.string();
        m_dialog.UpdateData(false);
    }
    void Configure(int start, int end, double interval, bool fast) {
        std::filesystem::remove_all(m_out);
        m_dialog.m_bar.m_startFrame = start;
        m_dialog.m_bar.m_endFrame = end;
        m_dialog.m_interval = interval;
        m_dialog.m_intervalInSeconds = false;
        m_dialog.m_fastMode = fast ? 1 : 0;
        m_dialog.UpdateData(false);
    }
    void WaitForRunEnd() {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !g_exporting && !m_dialog.HasWorker(); }, 30000));
    }

    testing_support::ScriptedPrompts m_prompts;
    testing_support::TempFolder m_folder;
    std::filesystem::path m_out = m_folder.Path() / "out";
    CStillpickDlg m_dialog;
};

TEST_F(MovieRunsTest, RunsWriteTheFramesTheirNamesSayInNormalAndFastMode) {
    Open(VariableRateMovie());
    ASSERT_EQ(m_dialog.m_bar.m_maxFrame, 179);
    const struct {
        int start, end, step;
        bool fast;
    } cases[] = {
        {0, 179, 25, false}, {0, 179, 25, true},   {37, 170, 11, true},
        {55, 125, 1, true},  {100, 179, 7, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " to " << c.end << " step " << c.step
                                        << (c.fast ? " fast" : " normal"));
        Configure(c.start, c.end, c.step, c.fast);
        m_dialog.OnStartExport();
        ASSERT_NO_FATAL_FAILURE(WaitForRunEnd());
        EXPECT_EQ(WrittenImages(m_out, "vfr"), Grid(c.start, c.end, c.step));
    }
}

TEST_F(MovieRunsTest, SingleFrameExportWritesTheFrameUnderThePosition) {
    Open(VariableRateMovie());
    Configure(0, 179, 60, true);
    for (int frame : {130, 61, 179, 0, 99}) {
        m_dialog.m_bar.m_curFrame = frame;
        m_dialog.OnExportOneFrame();
    }
    EXPECT_EQ(WrittenImages(m_out, "vfr"), (Indices{0, 61, 99, 130, 179}));
}

TEST_F(MovieRunsTest, ClipTestAppendsTheGridFramesUpright) {
    Open(PortraitMovie());
    ASSERT_EQ(m_dialog.m_bar.m_maxFrame, 59);
    for (bool fast : {false, true}) {
        SCOPED_TRACE(fast ? "fast" : "normal");
        Configure(4, 59, 9, fast);
        m_dialog.OnClipTest();
        ASSERT_NO_FATAL_FAILURE(WaitForRunEnd());

        cv::VideoCapture clip((m_out / "portrait.mov").string(), cv::CAP_FFMPEG);
        ASSERT_TRUE(clip.isOpened());
        EXPECT_EQ(clip.get(cv::CAP_PROP_FRAME_WIDTH), 120);
        EXPECT_EQ(clip.get(cv::CAP_PROP_FRAME_HEIGHT), 160);
        Indices frames;
        cv::Mat frame;
        while (clip.read(frame) && !frame.empty()) {
            frames.push_back(ReadFrameIndex(frame));
        }
        EXPECT_EQ(frames, Grid(4, 59, 9));
    }
}

TEST_F(MovieRunsTest, RunsOnAPortraitMovieWriteUprightImages) {
    Open(PortraitMovie());
    Configure(0, 59, 6, true);
    m_dialog.OnStartExport();
    ASSERT_NO_FATAL_FAILURE(WaitForRunEnd());
    EXPECT_EQ(WrittenImages(m_out, "portrait"), Grid(0, 59, 6));
    const cv::Mat image = cv::imread((m_out / "portrait_000006.jpg").string());
    EXPECT_EQ(image.cols, 120);
    EXPECT_EQ(image.rows, 160);
}

}  // namespace
