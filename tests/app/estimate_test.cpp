// The output-count estimate on the bar ("出力枚数") is the number of images the next run writes,
// whatever the user did before: every case goes through the controls a user touches (the
// interval field, the unit button, the movie path field, a drag on the bar, the start button)
// and ends with a real run whose images are counted.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLineEdit>
#include <QTest>
#include <string>

#include "app/stillpick_dlg.h"
#include "images/image_files.h"
#include "res/resource.h"
#include "source/movie_capture.h"
#include "tests/support/event_wait.h"
#include "tests/support/run_support.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_movie.h"

namespace testing_support {
namespace {

// One second at 240 frames per second (frames 0 … 240), and four at 25.
struct RateMovie {
    const char* name;
    double fps;
    int frames;
};
constexpr RateMovie kFast{"fast240", 240.0, 241};
constexpr RateMovie kSlow{"slow25", 25.0, 100};

class OutputCountEstimate : public RunTest {
protected:
    static std::filesystem::path MovieOf(const RateMovie& movie) {
        static const TempFolder folder;
        const std::filesystem::path path = folder.Path() / (std::string(movie.name) + ".avi");
        if (!std::filesystem::exists(path)) {
            WriteIndexedMovie(
                folder.Path(), movie.name,
                MovieRecipe{.frames = movie.frames, .width = 160, .height = 120, .fps = movie.fps});
        }
        return path;
    }

    QLineEdit* Edit(int id) { return dialog->DlgItem<QLineEdit>(id); }
    void Click(int id) { QTest::mouseClick(dialog->DlgItem<QAbstractButton>(id), Qt::LeftButton); }

    // Types into a field and leaves it by the Tab key.
    void Type(int id, const std::string& text) {
        Edit(id)->setFocus();
        Edit(id)->setText(QString::fromStdString(text));
        QTest::keyClick(Edit(id), Qt::Key_Tab);
    }
    // Opens a movie by typing its path, and keeps the test's output folder.
    void OpenByPathField(const RateMovie& movie) {
        Type(IDC_MOVIE_PATH, MovieOf(movie).string());
        ASSERT_NEAR(g_capture.Fps(), movie.fps, 0.01);
        ASSERT_TRUE(WaitForFrameCount(*dialog));
        ASSERT_EQ(dialog->m_bar.m_maxFrame, movie.frames - 1);
        Type(IDC_OUTPUT_FOLDER, out.string());
    }

    // A point of the bar given in client x, in the bar's own coordinates.
    QPoint BarPoint(int clientX) { return QPoint(clientX + 1, dialog->m_bar.height() / 2); }
    void Drag(int fromClientX, int toClientX) {
        BarCtrl& bar = dialog->m_bar;
        QTest::mousePress(&bar, Qt::LeftButton, {}, BarPoint(fromClientX));
        QTest::mouseMove(&bar, BarPoint(toClientX));
        QTest::mouseRelease(&bar, Qt::LeftButton, {}, BarPoint(toClientX));
    }

    // The estimate on show ("none" when there is none).
    std::string Shown() { return dialog->m_bar.Estimate().value_or("none"); }

    // The estimate on show, then the export started by its button over an empty folder: the
    // number of images it wrote must be the one the estimate said.
    void ExpectTheEstimateIsWhatTheRunWrites() {
        const std::optional<std::string> estimate = dialog->m_bar.Estimate();
        ASSERT_TRUE(estimate.has_value());
        std::filesystem::remove_all(out);
        Click(IDC_START_EXPORT);
        ASSERT_NO_FATAL_FAILURE(WaitForRunEnd());
        ASSERT_TRUE(prompts.messages.empty()) << prompts.messages.front().text;
        const std::string name = SplitMovieName(dialog->m_moviePath);
        EXPECT_EQ(*estimate,
                  "出力枚数: " + std::to_string(CheckedImageIndices(out, name, "jpg").size()));
    }
};

TEST_F(OutputCountEstimate, AnIntervalInSecondsFollowsTheFrameRateOfEachMovieOpened) {
    ASSERT_NO_FATAL_FAILURE(OpenByPathField(kSlow));
    Click(IDC_INTERVAL_UNIT);
    Type(IDC_INTERVAL, "0.5");
    // 12.5 frames at 25 per second, rounded.
    EXPECT_EQ(dialog->m_bar.m_stepFrames, 13);
    ASSERT_NO_FATAL_FAILURE(ExpectTheEstimateIsWhatTheRunWrites());

    // The same half second is 120 frames at 240 per second, and 13 again back at 25.
    ASSERT_NO_FATAL_FAILURE(OpenByPathField(kFast));
    EXPECT_EQ(dialog->m_bar.m_stepFrames, 120);
    EXPECT_EQ(Shown(), "出力枚数: 3");
    ASSERT_NO_FATAL_FAILURE(ExpectTheEstimateIsWhatTheRunWrites());
    ASSERT_NO_FATAL_FAILURE(OpenByPathField(kSlow));
    EXPECT_EQ(dialog->m_bar.m_stepFrames, 13);
    ASSERT_NO_FATAL_FAILURE(ExpectTheEstimateIsWhatTheRunWrites());
}

TEST_F(OutputCountEstimate, TheUnitButtonsRoundingReachesTheEstimate) {
    ASSERT_NO_FATAL_FAILURE(OpenByPathField(kFast));
    Type(IDC_INTERVAL, "3");
    EXPECT_EQ(Shown(), "出力枚数: 81");
    ASSERT_NO_FATAL_FAILURE(ExpectTheEstimateIsWhatTheRunWrites());

    // 3 frames are 0.0125 s, shown as 0.01 s: 2.4 frames, a step of 2.
    Click(IDC_INTERVAL_UNIT);
    ASSERT_EQ(Edit(IDC_INTERVAL)->text(), "0.01");
    EXPECT_EQ(Shown(), "出力枚数: 121");
    ASSERT_NO_FATAL_FAILURE(ExpectTheEstimateIsWhatTheRunWrites());

    // Back in frames the interval is 2.
    Click(IDC_INTERVAL_UNIT);
    ASSERT_EQ(Edit(IDC_INTERVAL)->text(), "2");
    ASSERT_NO_FATAL_FAILURE(ExpectTheEstimateIsWhatTheRunWrites());
}

TEST_F(OutputCountEstimate, MarksDraggedPastTheBarsEndsStayOnTheMoviesFrames) {
    Type(IDC_INTERVAL, "1");
    BarCtrl& bar = dialog->m_bar;
    const int lastFrame = bar.m_maxFrame;
    // The position line is taken out of the way of the marks first.
    Drag(bar.FrameToX(0), bar.FrameToX(lastFrame / 2));
    ASSERT_GT(bar.m_curFrame, 100);

    // The start mark taken past the right edge stops on the last frame: one image.
    Drag(bar.FrameToX(0), bar.width() + 60);
    EXPECT_EQ(bar.m_startFrame, lastFrame);
    EXPECT_EQ(Shown(), "出力枚数: 1");
    ASSERT_NO_FATAL_FAILURE(ExpectTheEstimateIsWhatTheRunWrites());

    // The run left the position line on the end mark: out of the way again, then the start mark
    // brought back near the start, and the end mark taken past the left edge: it stops on frame
    // 0, and the run puts the two in order.
    Drag(bar.FrameToX(lastFrame), bar.FrameToX(lastFrame / 2));
    ASSERT_LT(bar.m_curFrame, 200);
    Drag(bar.FrameToX(lastFrame), bar.FrameToX(10));
    ASSERT_LT(bar.m_startFrame, 20);
    ASSERT_EQ(bar.m_endFrame, lastFrame);
    Drag(bar.FrameToX(lastFrame), -60);
    EXPECT_EQ(bar.m_endFrame, 0);
    ASSERT_NO_FATAL_FAILURE(ExpectTheEstimateIsWhatTheRunWrites());
}

TEST_F(OutputCountEstimate, RangesAndIntervalsGiveWhatTheRunWrites) {
    const struct {
        int start, end;
        double interval;
    } cases[] = {
        {0, 300, 60}, {0, 299, 60},  {5, 5, 60},  {17, 123, 7},   {250, 10, 30},
        {0, 300, 1},  {290, 300, 3}, {0, 300, 0}, {0, 300, 1e10}, {1, 298, 99},
    };
    for (const int fast : {0, 1}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << (fast ? "fast " : "normal ") << c.start << "-"
                                            << c.end << " every " << c.interval);
            Configure(c.start, c.end, c.interval, fast);
            dialog->OnIntervalKillFocus();
            ASSERT_NO_FATAL_FAILURE(ExpectTheEstimateIsWhatTheRunWrites());
        }
    }
}

}  // namespace
}  // namespace testing_support
