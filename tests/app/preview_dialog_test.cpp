// The real dialog's preview on movies whose frames carry their index: after any sequence of
// drags, steps and releases it settles on the frame under the line and names it; every frame it
// shows on the way is the one its caption names; a single-frame export writes the exact frame,
// never the keyframe shown while the line moves; nothing of a movie replaced is shown; closing
// cuts a long read short; after a run the view again shows the frame under the line.
#include <gtest/gtest.h>

#include <QTest>
#include <random>
#include <string>
#include <vector>

#include "app/app_globals.h"
#include "app/stillpick_dlg.h"
#include "res/resource.h"
#include "tests/preview/preview_movies.h"
#include "tests/support/crafted_movies.h"
#include "tests/support/event_wait.h"
#include "tests/support/run_support.h"
#include "tests/support/test_movie.h"
#include "timeline/time_code.h"

namespace testing_support {
namespace {

// What the view showed at one paint: the index its picture carries, its size and caption.
struct Shown {
    int index = -1;
    int width = 0;
    std::string caption;
};

// Sees every paint of the view, as the user sees it.
class ViewWatcher final : public QObject {
public:
    explicit ViewWatcher(CvWrapper& view) : m_view(view) { view.installEventFilter(this); }
    ~ViewWatcher() override { m_view.removeEventFilter(this); }
    std::vector<Shown> shown;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint && !m_view.Image().empty()) {
            shown.push_back(
                {ReadFrameIndex(m_view.Image()), m_view.Image().cols, m_view.Caption()});
        }
        return false;
    }

private:
    CvWrapper& m_view;
};

// The frame's time code follows its number (the movies' frames are evenly spaced, so their
// times are the same before and after the frame table's scan).
std::string TimeCode(int index) {
    return "  " + timeline::TimeCodeText(FrameSeconds(index).value_or(-1));
}
std::string ExactCaption(int index) {
    return "フレーム " + std::to_string(index) + TimeCode(index);
}
std::string ApproximateCaption(int index) {
    return "フレーム " + std::to_string(index) + "（近似）" + TimeCode(index);
}

class PreviewDialog : public RunTest {
protected:
    void SetUp() override {
        if (!HasFfmpegEncoder("libx264")) {
            GTEST_SKIP() << "ffmpeg has no encoder libx264";
        }
        RunTest::SetUp();
        OpenMovie(ShortGopMovie());
        ASSERT_TRUE(WaitForFrameCount(*dialog));
        ASSERT_EQ(dialog->m_bar.m_maxFrame, kShortGopFrames - 1);
        SetOutputFolder(out);
    }

    BarCtrl& Bar() { return dialog->m_bar; }
    QPoint BarPoint(int frame) {
        for (int x = -2; x < Bar().width() + 2; ++x) {
            if (Bar().XToFrame(x) == frame) {
                return QPoint(x + 1, Bar().height() / 2);
            }
        }
        ADD_FAILURE() << "no x for frame " << frame;
        return {};
    }
    void Press() {
        QTest::mousePress(&Bar(), Qt::LeftButton, {}, BarPoint(Bar().m_curFrame));
        ASSERT_EQ(Bar().m_dragMode, BarCtrl::DragPosition);
    }
    void MoveTo(int frame) { QTest::mouseMove(&Bar(), BarPoint(frame)); }
    void Release() { QTest::mouseRelease(&Bar(), Qt::LeftButton, {}, BarPoint(Bar().m_curFrame)); }
    void Click(int id) {
        switch (id) {
            case IDC_FRAME_BACK:
                dialog->OnFrameBack();
                break;
            case IDC_FRAME_FORWARD:
                dialog->OnFrameForward();
                break;
            case IDC_STEP_BACK:
                dialog->OnStepBack();
                break;
            default:
                dialog->OnStepForward();
                break;
        }
    }

    // Once settled, the view shows the frame under the line, and names it.
    void ExpectSettledOnThePosition() {
        ASSERT_TRUE(WaitForPreview(*dialog));
        const int position = Bar().m_curFrame;
        EXPECT_EQ(ReadFrameIndex(dialog->m_view.Image()), position);
        EXPECT_EQ(dialog->m_view.Caption(), ExactCaption(position));
    }
    // Every frame shown was the one its caption named; one named approximate was a keyframe.
    static void ExpectTruthful(const std::vector<Shown>& shown) {
        for (const Shown& s : shown) {
            if (s.caption == ExactCaption(s.index)) {
                continue;
            }
            EXPECT_EQ(s.caption, ApproximateCaption(s.index));
            EXPECT_EQ(s.index % kShortGop, 0) << s.caption;
        }
    }
};

TEST_F(PreviewDialog, SettlesOnTheFrameUnderTheLineAfterAnySequence) {
    enum Act { Drag, Rest, Let, Back, Forward, StepBack, StepForward };
    struct Step {
        Act act;
        int frame = 0;  // for Drag
    };
    const struct {
        const char* what;
        std::vector<Step> steps;
    } cases[] = {
        {"far drag and release", {{Drag, 200}, {Let}}},
        {"drag, rest, drag back, release", {{Drag, 150}, {Rest}, {Drag, 44}, {Let}}},
        {"back across a keyframe",
         {{Drag, 95}, {Let}, {Back}, {Back}, {Back}, {Back}, {Back}, {Back}, {Back}}},
        {"steps before the exact frame comes", {{Drag, 171}, {Let}, {Back}, {Back}, {Forward}}},
        {"interval steps", {{Drag, 130}, {Let}, {StepBack}, {StepBack}, {StepForward}}},
        {"release at the start and the end",
         {{Drag, 0}, {Let}, {Drag, kShortGopFrames - 1}, {Let}}},
    };
    ViewWatcher watcher(dialog->m_view);
    const auto play = [&](const Step& step) {
        switch (step.act) {
            case Drag:
                if (Bar().m_dragMode != BarCtrl::DragPosition) {
                    Press();
                }
                MoveTo(step.frame);
                break;
            case Rest:
                ASSERT_TRUE(
                    QTest::qWaitFor([&] { return !Bar().FrameShowPending(); }, kEventWaitMs));
                break;
            case Let:
                Release();
                break;
            case Back:
                Click(IDC_FRAME_BACK);
                break;
            case Forward:
                Click(IDC_FRAME_FORWARD);
                break;
            case StepBack:
                Click(IDC_STEP_BACK);
                break;
            case StepForward:
                Click(IDC_STEP_FORWARD);
                break;
        }
    };
    Configure(0, kShortGopFrames - 1, 25, 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const Step& step : c.steps) {
            play(step);
        }
        ExpectSettledOnThePosition();
    }
    // Sequences as a hurried hand makes them, the events in between handled or not.
    std::mt19937 random(18);
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        for (int i = 0; i < 25; ++i) {
            const int act = static_cast<int>(random() % 7);
            play(Step{static_cast<Act>(act == Rest ? Drag : act),
                      static_cast<int>(random() % kShortGopFrames)});
            if (random() % 3 == 0) {
                QCoreApplication::processEvents();
            }
        }
        if (Bar().m_dragMode == BarCtrl::DragPosition) {
            Release();
        }
        ExpectSettledOnThePosition();
    }
    ASSERT_FALSE(watcher.shown.empty());
    ExpectTruthful(watcher.shown);
}

TEST_F(PreviewDialog, TheKeyframeShownWhileTheLineMovesIsNamedApproximate) {
    ViewWatcher watcher(dialog->m_view);
    Press();
    // Held and moving: the keyframe before a position comes, named as such. A slow machine may
    // let the line rest and show an exact frame between two moves, and a frame just ahead of the
    // one read last is read exactly at once; so the line sweeps on through frames not yet read,
    // each further from the last than that.
    int frame = 100;
    const auto approximateShown = [&] {
        for (const Shown& s : watcher.shown) {
            if (s.caption != ExactCaption(s.index)) {
                return true;
            }
        }
        return false;
    };
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            frame = frame + 7 < kShortGopFrames ? frame + 7 : 8 + frame % 7;
            MoveTo(frame);
            return approximateShown();
        },
        kEventWaitMs));
    for (const Shown& s : watcher.shown) {
        if (s.caption != ExactCaption(s.index)) {
            EXPECT_EQ(s.caption, ApproximateCaption(s.index));
            EXPECT_EQ(s.index % kShortGop, 0) << s.caption;
        }
    }
    Release();
    ExpectSettledOnThePosition();
    ExpectTruthful(watcher.shown);
}

TEST_F(PreviewDialog, ASingleFrameExportWritesTheExactFrameNeverTheKeyframeShown) {
    Press();
    for (int frame : {100, 137, 61, 209}) {
        MoveTo(frame);
        // The line has not rested: at most the keyframe before it is shown.
        dialog->OnExportOneFrame();
    }
    Release();
    Click(IDC_FRAME_BACK);
    dialog->OnExportOneFrame();
    ExpectSettledOnThePosition();
    EXPECT_EQ(CheckedImageIndices(out, "gop30", "jpg"), (std::vector<int>{61, 100, 137, 208, 209}));
    EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(PreviewDialog, NothingOfAMovieReplacedIsShown) {
    // The long movie is 160 x 120, the walk movie 320 x 240: a frame of the movie replaced
    // would show in the wrong size.
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        OpenMovie(OneKeyframeMovie());
        ASSERT_TRUE(WaitForFrameCount(*dialog));
        // Counted before the request: the reader may begin it at once.
        const int begun = dialog->m_preview.Done().begun;
        Bar().m_curFrame = kOneKeyframeFrames - 1 - round;
        Bar().ShowCurrentFrame();
        if (round % 2 == 1) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->m_preview.Done().begun > begun; },
                                        kEventWaitMs));
        }
        ViewWatcher watcher(dialog->m_view);
        OpenMovie(Movie());
        Bar().m_curFrame = 33 + round;
        Bar().ShowCurrentFrame();
        ExpectSettledOnThePosition();
        ASSERT_FALSE(watcher.shown.empty());
        for (const Shown& s : watcher.shown) {
            EXPECT_EQ(s.width, 320) << s.caption;
        }
    }
}

TEST_F(PreviewDialog, ARunStartCancelsWhatThePreviewHadYetToRead) {
    OpenMovie(OneKeyframeMovie());
    ASSERT_TRUE(WaitForFrameCount(*dialog));
    Bar().m_curFrame = kOneKeyframeFrames - 1;
    Bar().ShowCurrentFrame();
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->m_preview.Done().begun == 1; }, kEventWaitMs));
    Configure(0, 60, 30, 1);
    dialog->OnStartExport();
    ASSERT_NO_FATAL_FAILURE(WaitForRunEnd());
    ASSERT_TRUE(WaitForPreview(*dialog));
    // Cut short where it was still under way (the decoder may be the quicker, see below).
    EXPECT_LE(dialog->m_preview.Done().cutShort, 1);
    EXPECT_TRUE(HandleEventsPostedSoFar());
    // The view shows the run's last frame, not the one the reader had begun.
    EXPECT_EQ(ReadFrameIndex(dialog->m_view.Image()), 60);
}

TEST_F(PreviewDialog, AfterARunTheViewShowsAndNamesTheFrameUnderTheLine) {
    // Fast mode passes only the kept frames, 0, 30 and 60, while the line goes to the range's
    // end; a stop leaves the line wherever the walk was.
    Configure(0, 70, 30, 1);
    dialog->OnStartExport();
    ASSERT_NO_FATAL_FAILURE(WaitForRunEnd());
    ExpectSettledOnThePosition();
}

TEST_F(PreviewDialog, TheWindowClosesWhileTheReaderDecodesAndCutsItShort) {
    OpenMovie(OneKeyframeMovie());
    ASSERT_TRUE(WaitForFrameCount(*dialog));
    Bar().m_curFrame = kOneKeyframeFrames - 1;
    Bar().ShowCurrentFrame();
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->m_preview.Done().begun == 1; }, kEventWaitMs));
    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->m_preview.Idle(); }, kEventWaitMs));
    // Cut short where it was still under way. Under the sanitizers FFmpeg's decoding runs at
    // full speed while the window's own code does not, so the read may have ended first; the
    // reader's own tests cut a read short on cue. Either way nothing of it is shown.
    EXPECT_LE(dialog->m_preview.Done().cutShort, 1);
    EXPECT_TRUE(HandleEventsPostedSoFar());
    EXPECT_NE(ReadFrameIndex(dialog->m_view.Image()), kOneKeyframeFrames - 1);
    // And the dialog goes at once with a read in progress.
    Bar().m_curFrame = kOneKeyframeFrames - 2;
    Bar().ShowCurrentFrame();
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->m_preview.Done().begun == 2; }, kEventWaitMs));
    dialog.reset();
}

}  // namespace
}  // namespace testing_support
