// The interval unit button and the interval field's loss of focus in the main dialog.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLineEdit>
#include <QTest>
#include <climits>

#include "app/stillpick_dlg.h"
#include "res/resource.h"
#include "tests/support/scripted_prompts.h"

namespace {

class IntervalField : public ::testing::Test {
protected:
    void SetUp() override {
        dialog.Create();
        dialog.show();
        // Under X without a window manager a shown window is not active by itself.
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    }
    QLineEdit* Edit() { return dialog.DlgItem<QLineEdit>(IDC_INTERVAL); }
    QAbstractButton* UnitButton() { return dialog.DlgItem<QAbstractButton>(IDC_INTERVAL_UNIT); }
    void ClickUnit() { QTest::mouseClick(UnitButton(), Qt::LeftButton); }

    testing_support::ScriptedPrompts prompts;
    CStillpickDlg dialog;
};

TEST_F(IntervalField, TheUnitButtonConvertsBothWays) {
    const struct {
        const char* frames;
        double fps;
        const char* seconds;
        const char* back;
    } cases[] = {
        {"60", 29.97, "2", "60"},
        {"50", 29.97, "1.67", "50"},
        {"45", 30, "1.5", "45"},
        {"1", 240, "0", "0"},
    };
    for (const auto& c : cases) {
        dialog.m_fps = c.fps;
        Edit()->setText(c.frames);
        ClickUnit();
        EXPECT_TRUE(dialog.m_intervalInSeconds);
        EXPECT_EQ(UnitButton()->text(), "秒数");
        EXPECT_EQ(Edit()->text(), c.seconds) << c.frames;
        ClickUnit();
        EXPECT_FALSE(dialog.m_intervalInSeconds);
        EXPECT_EQ(UnitButton()->text(), "フレーム数");
        EXPECT_EQ(Edit()->text(), c.back) << c.frames;
    }
    EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(IntervalField, TheUnitButtonGivesTheBarTheStepOfTheConvertedInterval) {
    // The conversion rounds: the step can change with the unit, and the bar's estimate follows.
    const struct {
        const char* frames;
        double fps;
        int inSeconds;  // the step once switched to seconds
        int back;       // and once switched back to frames
    } cases[] = {
        {"90", 30, 90, 90},
        {"3", 240, 2, 2},  // 0.01 s: 2.4 frames
        {"50", 29.97, 50, 50},
        {"1", 240, 0, 0},  // 0 s
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frames);
        dialog.m_fps = c.fps;
        Edit()->setText(c.frames);
        dialog.m_bar.SetStep(17);
        ClickUnit();
        ASSERT_TRUE(dialog.m_intervalInSeconds);
        EXPECT_EQ(dialog.m_bar.m_stepFrames, c.inSeconds);
        EXPECT_EQ(dialog.m_bar.m_stepFrames, dialog.StepFrames());
        ClickUnit();
        ASSERT_FALSE(dialog.m_intervalInSeconds);
        EXPECT_EQ(dialog.m_bar.m_stepFrames, c.back);
        EXPECT_EQ(dialog.m_bar.m_stepFrames, dialog.StepFrames());
    }
}

TEST_F(IntervalField, LettersKeepTheIntervalAndTheUnitStillSwitches) {
    dialog.m_fps = 30;
    dialog.m_interval = 45;
    Edit()->setText("abc");
    dialog.OnToggleIntervalUnit();
    EXPECT_EQ(prompts.MessageTexts(), std::vector<std::string>{"数字を入力してください。"});
    EXPECT_TRUE(dialog.m_intervalInSeconds);
    EXPECT_EQ(Edit()->text(), "1.5");
}

TEST_F(IntervalField, NoFrameRateGivesAnInfiniteIntervalAndTheSmallestStep) {
    dialog.m_fps = 0;
    Edit()->setText("60");
    dialog.OnToggleIntervalUnit();
    EXPECT_EQ(Edit()->text(), "inf");
    EXPECT_EQ(dialog.StepFrames(), INT_MIN);
}

TEST_F(IntervalField, StepFramesInBothUnits) {
    const struct {
        double interval;
        bool inSeconds;
        double fps;
        int expected;
    } cases[] = {
        {2.5, false, 60, 3},
        {1.5, true, 29.97, 45},
        {-2.5, false, 60, -3},
        {0, true, 30, 0},
    };
    for (const auto& c : cases) {
        dialog.m_interval = c.interval;
        dialog.m_intervalInSeconds = c.inSeconds;
        dialog.m_fps = c.fps;
        EXPECT_EQ(dialog.StepFrames(), c.expected) << c.interval;
    }
}

TEST_F(IntervalField, LeavingTheFieldSetsTheBarsStepAtOnce) {
    dialog.m_bar.SetRange(0, 299, 299);
    // Left by the Tab key.
    Edit()->setFocus();
    ASSERT_TRUE(Edit()->hasFocus());
    Edit()->setText("30");
    QTest::keyClick(Edit(), Qt::Key_Tab);
    EXPECT_FALSE(Edit()->hasFocus());
    EXPECT_EQ(dialog.m_bar.m_stepFrames, 30);
    // Left without an edit: the step is set again all the same.
    dialog.m_bar.SetStep(5);
    Edit()->setFocus();
    QTest::keyClick(Edit(), Qt::Key_Tab);
    EXPECT_EQ(dialog.m_bar.m_stepFrames, 30);
    // Left by a click on the unit button: the step in frames first, then the switch.
    Edit()->setFocus();
    Edit()->setText("90");
    dialog.m_fps = 30;
    UnitButton()->setFocus(Qt::MouseFocusReason);
    ClickUnit();
    EXPECT_EQ(dialog.m_bar.m_stepFrames, 90);
    EXPECT_EQ(Edit()->text(), "3");
    // In seconds, with a value too large for any movie: the largest int, one image per run.
    Edit()->setFocus();
    Edit()->setText("1e300");
    QTest::keyClick(Edit(), Qt::Key_Tab);
    EXPECT_EQ(dialog.m_bar.m_stepFrames, INT_MAX);
}

}  // namespace
