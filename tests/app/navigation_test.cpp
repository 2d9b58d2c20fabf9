// Moving through a real movie in the main dialog: frame buttons, drags on the bar, the popup
// menu and its commands. After every move the view is read back for the frame it shows.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include "app/app_globals.h"
#include "app/stillpick_dlg.h"
#include "res/resource.h"
#include "tests/support/dialog_waits.h"
#include "tests/support/event_wait.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_movie.h"
#include "view/view_fit.h"

namespace {

constexpr int kFrames = 120;

// Answers popup menus as they open: records each and triggers the chosen command.
class MenuAnswerer {
public:
    explicit MenuAnswerer(std::string choice) : m_choice(std::move(choice)) {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Poll(); });
        m_timer.start(5);
    }
    int menusShown = 0;
    QPoint topLeft;
    std::vector<std::string> items;
    std::vector<std::string> shortcuts;  // the key shown beside each item

private:
    void Poll() {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr || !menu->isVisible()) {
            return;
        }
        ++menusShown;
        topLeft = menu->pos();
        items.clear();
        shortcuts.clear();
        QAction* chosen = nullptr;
        for (QAction* action : menu->actions()) {
            items.push_back(action->isSeparator() ? "-" : action->text().toStdString());
            shortcuts.push_back(action->shortcut().toString().toStdString());
            if (action->text().toStdString() == m_choice) {
                chosen = action;
            }
        }
        if (chosen == nullptr) {
            menu->close();
            return;
        }
        // As a user picks it: the menu's exec then returns the chosen item.
        menu->setActiveAction(chosen);
        QTest::keyClick(menu, Qt::Key_Return);
    }
    std::string m_choice;
    QTimer m_timer;
};

class Navigation : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::MovieRecipe recipe;
        recipe.frames = kFrames;
        moviePath = testing_support::WriteIndexedMovie(folder.Path(), "walk", recipe).string();
        dialog.Create();
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        dialog.m_moviePath = moviePath;
        ASSERT_TRUE(dialog.OpenMovie());
        ASSERT_EQ(dialog.m_bar.m_maxFrame, kFrames - 1);
        ASSERT_EQ(ShownIndex(), 0);
    }
    void TearDown() override {
        g_exporting = false;
        g_capture.Release();
    }

    // The index of the frame the view shows once the preview has settled, read from its pixels.
    int ShownIndex() {
        if (!testing_support::WaitForPreview(dialog)) {
            ADD_FAILURE() << "the preview did not settle";
        }
        const QRect client = dialog.m_view.ClientRect();
        const QRect picture = FitFrame(320, 240, client.width(), client.height())
                                  .picture.translated(client.topLeft());
        return testing_support::ReadImageIndex(dialog.m_view.grab().toImage(), picture);
    }
    void Click(int id) { QTest::mouseClick(dialog.DlgItem<QAbstractButton>(id), Qt::LeftButton); }
    void SetInterval(const char* text) {
        dialog.DlgItem<QLineEdit>(IDC_INTERVAL)->setText(QString::fromUtf8(text));
    }
    // A point of the bar, given in its client x.
    QPoint BarPoint(int clientX) { return QPoint(clientX + 1, dialog.m_bar.height() / 2); }
    int BarClientX(int frame) { return dialog.m_bar.FrameToX(frame); }
    // The client x whose frame is `frame` when the mouse moves there.
    int ClientXOf(int frame) {
        for (int x = -2; x < dialog.m_bar.width() + 2; ++x) {
            if (dialog.m_bar.XToFrame(x) == frame) {
                return x;
            }
        }
        ADD_FAILURE() << "no x for frame " << frame;
        return 0;
    }

    testing_support::TempFolder folder;
    testing_support::ScriptedPrompts prompts;
    std::string moviePath;
    CStillpickDlg dialog;
};

TEST_F(Navigation, FrameButtons) {
    const struct {
        const char* what;
        const char* interval;
        int from;
        int button;
        int expected;
    } cases[] = {
        {"< at frame 0", "60", 0, IDC_FRAME_BACK, 0},
        {"> from 0", "60", 0, IDC_FRAME_FORWARD, 1},
        {"< from 50", "60", 50, IDC_FRAME_BACK, 49},
        {"> at the last frame", "60", kFrames - 1, IDC_FRAME_FORWARD, kFrames - 1},
        {">> 20 before the last", "60", kFrames - 21, IDC_STEP_FORWARD, kFrames - 1},
        {">> by 7", "7", 10, IDC_STEP_FORWARD, 17},
        {"<< by 7", "7", 10, IDC_STEP_BACK, 3},
        {"<< past the start", "60", 10, IDC_STEP_BACK, 0},
        {">> rounds 2.5 to 3", "2.5", 10, IDC_STEP_FORWARD, 13},
        {"interval 0 stays", "0", 33, IDC_STEP_FORWARD, 33},
        {"interval -30: << goes forward", "-30", 40, IDC_STEP_BACK, 70},
        {"interval -30: >> goes back", "-30", 40, IDC_STEP_FORWARD, 10},
    };
    for (const auto& c : cases) {
        SetInterval(c.interval);
        dialog.m_bar.m_curFrame = c.from;
        Click(c.button);
        EXPECT_EQ(dialog.m_bar.m_curFrame, c.expected) << c.what;
        EXPECT_EQ(ShownIndex(), c.expected) << c.what;
    }
}

TEST_F(Navigation, KeysMoveTheLineAndSetTheMarksOutsideTextFields) {
    BarCtrl& bar = dialog.m_bar;
    SetInterval("7");
    const struct {
        const char* what;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int position;  // after the key
        int start;
        int end;
    } cases[] = {
        {"→", Qt::Key_Right, Qt::NoModifier, 51, 10, 90},
        {"←", Qt::Key_Left, Qt::NoModifier, 49, 10, 90},
        {"Shift+→", Qt::Key_Right, Qt::ShiftModifier, 57, 10, 90},
        {"Shift+←", Qt::Key_Left, Qt::ShiftModifier, 43, 10, 90},
        {"Home", Qt::Key_Home, Qt::NoModifier, 10, 10, 90},
        {"End", Qt::Key_End, Qt::NoModifier, 90, 10, 90},
        {"I", Qt::Key_I, Qt::NoModifier, 50, 50, 90},
        {"O", Qt::Key_O, Qt::NoModifier, 50, 10, 50},
        {"Ctrl+→ is no frame key", Qt::Key_Right, Qt::ControlModifier, 50, 10, 90},
    };
    for (QWidget* focus : {static_cast<QWidget*>(&bar), dialog.GetDlgItem(IDC_START_EXPORT)}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            bar.m_startFrame = 10;
            bar.m_endFrame = 90;
            bar.m_curFrame = 50;
            focus->setFocus();
            QTest::keyClick(focus, c.key, c.modifiers);
            EXPECT_EQ(bar.m_curFrame, c.position);
            EXPECT_EQ(bar.m_startFrame, c.start);
            EXPECT_EQ(bar.m_endFrame, c.end);
        }
    }
    // In a text field the keys are the field's: the line stays.
    QLineEdit* interval = dialog.DlgItem<QLineEdit>(IDC_INTERVAL);
    interval->setFocus();
    for (const Qt::Key key : {Qt::Key_Left, Qt::Key_Right, Qt::Key_Home, Qt::Key_End, Qt::Key_I}) {
        QTest::keyClick(interval, key);
    }
    EXPECT_EQ(bar.m_curFrame, 50);
    EXPECT_EQ(bar.m_startFrame, 10);
}

TEST_F(Navigation, StepButtonsSetTheBarsStepAndOtherButtonsLeaveIt) {
    const struct {
        const char* interval;
        int button;
        int expectedStep;
    } cases[] = {
        {"25", IDC_STEP_FORWARD, 25},   {"0", IDC_STEP_BACK, 0},     {"-30", IDC_STEP_FORWARD, -30},
        {"44", IDC_FRAME_FORWARD, -30}, {"44", IDC_FRAME_BACK, -30}, {"44", IDC_STEP_BACK, 44},
    };
    for (const auto& c : cases) {
        SetInterval(c.interval);
        Click(c.button);
        EXPECT_EQ(dialog.m_bar.m_stepFrames, c.expectedStep) << c.interval;
    }
}

TEST_F(Navigation, StepInSecondsUsesTheFrameRate) {
    dialog.m_fps = 29.97;
    dialog.m_intervalInSeconds = true;
    SetInterval("1.5");
    dialog.m_bar.m_curFrame = 10;
    Click(IDC_STEP_FORWARD);
    EXPECT_EQ(dialog.m_bar.m_stepFrames, 45);
    EXPECT_EQ(dialog.m_bar.m_curFrame, 55);
    EXPECT_EQ(ShownIndex(), 55);
}

TEST_F(Navigation, LettersInTheIntervalPromptAndTheMoveGoesOnWithThePreviousInterval) {
    SetInterval("12");
    dialog.m_bar.m_curFrame = 0;
    Click(IDC_STEP_FORWARD);
    ASSERT_EQ(dialog.m_bar.m_curFrame, 12);
    SetInterval("abc");
    Click(IDC_STEP_FORWARD);
    EXPECT_EQ(prompts.MessageTexts(), std::vector<std::string>{"数字を入力してください。"});
    EXPECT_EQ(dialog.m_bar.m_curFrame, 24);
    EXPECT_EQ(ShownIndex(), 24);
}

TEST_F(Navigation, MenuCommandsNeitherOrderNorClamp) {
    BarCtrl& bar = dialog.m_bar;
    // Start here with the position after the end mark: accepted as it is, no frame read.
    bar.m_endFrame = 50;
    bar.m_curFrame = 80;
    dialog.OnStartHere();
    EXPECT_EQ(bar.m_startFrame, 80);
    EXPECT_EQ(bar.m_endFrame, 50);
    EXPECT_EQ(ShownIndex(), 0);
    // End here with the position before the start mark.
    bar.m_curFrame = 20;
    dialog.OnEndHere();
    EXPECT_EQ(bar.m_startFrame, 80);
    EXPECT_EQ(bar.m_endFrame, 20);
    EXPECT_EQ(ShownIndex(), 0);
    // Going to a mark shows its frame.
    dialog.OnGoToStart();
    EXPECT_EQ(bar.m_curFrame, 80);
    EXPECT_EQ(ShownIndex(), 80);
    dialog.OnGoToEnd();
    EXPECT_EQ(bar.m_curFrame, 20);
    EXPECT_EQ(ShownIndex(), 20);
    // A mark outside the movie (one set before a shorter count came): the position goes there
    // unclamped.
    bar.m_endFrame = -7;
    dialog.OnGoToEnd();
    EXPECT_EQ(bar.m_curFrame, -7);
    bar.m_startFrame = kFrames + 30;
    dialog.OnGoToStart();
    EXPECT_EQ(bar.m_curFrame, kFrames + 30);
}

TEST_F(Navigation, GoToStartThenOneFrameBack) {
    const struct { int start, expected; } cases[] = {{40, 39}, {0, 0}};
    for (const auto& c : cases) {
        dialog.m_bar.m_startFrame = c.start;
        dialog.m_bar.m_curFrame = 90;
        dialog.OnGoToStart();
        Click(IDC_FRAME_BACK);
        EXPECT_EQ(dialog.m_bar.m_curFrame, c.expected);
        EXPECT_EQ(ShownIndex(), c.expected);
    }
}

TEST_F(Navigation, DraggingThePositionShowsItsFrameAtRestAndOnRelease) {
    BarCtrl& bar = dialog.m_bar;
    QTest::mousePress(&bar, Qt::LeftButton, {}, BarPoint(BarClientX(0) + 3));
    ASSERT_EQ(bar.m_dragMode, BarCtrl::DragPosition);
    const int target = 57;
    QTest::mouseMove(&bar, BarPoint(ClientXOf(target)));
    EXPECT_EQ(bar.m_curFrame, target);
    // Still held: the frame follows once the line has rested.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return ShownIndex() == target; }, testing_support::kEventWaitMs));
    const int next = 83;
    QTest::mouseMove(&bar, BarPoint(ClientXOf(next)));
    QTest::mouseRelease(&bar, Qt::LeftButton, {}, BarPoint(ClientXOf(next)));
    EXPECT_EQ(bar.m_curFrame, next);
    EXPECT_EQ(ShownIndex(), next);
    // The timer still pending at the release shows the same frame again.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !bar.FrameShowPending(); }, testing_support::kEventWaitMs));
    EXPECT_EQ(ShownIndex(), next);
}

TEST_F(Navigation, EveryReleaseShowsTheCurrentFrame) {
    BarCtrl& bar = dialog.m_bar;
    // Dragging the marks leaves the position; the release shows the frame there.
    const struct {
        const char* what;
        int pressFrame;
        int moveFrame;
    } cases[] = {
        {"start mark", 0, 30},
        {"end mark", kFrames - 1, 100},
        {"nothing", 60, 70},
    };
    int position = 45;
    for (const auto& c : cases) {
        bar.SetRange(0, kFrames - 1, kFrames - 1);
        bar.m_curFrame = position;
        QTest::mousePress(&bar, Qt::LeftButton, {}, BarPoint(BarClientX(c.pressFrame)));
        QTest::mouseMove(&bar, BarPoint(ClientXOf(c.moveFrame)));
        QTest::mouseRelease(&bar, Qt::LeftButton, {}, BarPoint(ClientXOf(c.moveFrame)));
        EXPECT_EQ(bar.m_curFrame, position) << c.what;
        EXPECT_EQ(ShownIndex(), position) << c.what;
        position += 11;
    }
}

TEST_F(Navigation, DuringARunTheViewAndTheCaptureAreLeftAlone) {
    BarCtrl& bar = dialog.m_bar;
    bar.m_curFrame = 10;
    dialog.OnGoToStart();
    ASSERT_EQ(ShownIndex(), 0);
    g_exporting = true;
    Click(IDC_FRAME_FORWARD);
    EXPECT_EQ(bar.m_curFrame, 1);
    SetInterval("20");
    Click(IDC_STEP_FORWARD);
    EXPECT_EQ(bar.m_curFrame, 21);
    QTest::mousePress(&bar, Qt::LeftButton, {}, BarPoint(BarClientX(21)));
    QTest::mouseMove(&bar, BarPoint(ClientXOf(90)));
    QTest::mouseRelease(&bar, Qt::LeftButton, {}, BarPoint(ClientXOf(90)));
    EXPECT_EQ(bar.m_curFrame, 90);
    // Neither the release nor the rest after the drag reads a frame.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !bar.FrameShowPending(); }, testing_support::kEventWaitMs));
    EXPECT_EQ(ShownIndex(), 0);
    g_exporting = false;
    bar.ShowCurrentFrame();
    EXPECT_EQ(ShownIndex(), 90);
}

TEST_F(Navigation, RightClickOnTheViewOpensTheMenuAtTheCursor) {
    dialog.m_bar.m_curFrame = 64;
    MenuAnswerer answer("このフレームから開始");
    const QPoint click(40, 30);
    QTest::mouseClick(&dialog.m_view, Qt::RightButton, {}, click);
    ASSERT_EQ(answer.menusShown, 1);
    EXPECT_EQ(answer.topLeft, dialog.m_view.mapToGlobal(click));
    const std::vector<std::string> expected = {"このフレームから開始", "このフレームで終了", "-",
                                               "開始フレームへ移動",   "終了フレームへ移動", "-",
                                               "画像の設定…"};
    EXPECT_EQ(answer.items, expected);
    EXPECT_EQ(answer.shortcuts,
              (std::vector<std::string>{"I", "O", "", "Home", "End", "", "Ctrl+,"}));
    EXPECT_EQ(dialog.m_bar.m_startFrame, 64);
    EXPECT_EQ(dialog.m_bar.m_curFrame, 64);
}

TEST_F(Navigation, RightClickOnTheBarTakesNoPositionFromTheClick) {
    BarCtrl& bar = dialog.m_bar;
    bar.m_endFrame = 100;
    bar.m_curFrame = 30;
    MenuAnswerer answer("終了フレームへ移動");
    QTest::mouseClick(&bar, Qt::RightButton, {}, BarPoint(BarClientX(70)));
    ASSERT_EQ(answer.menusShown, 1);
    EXPECT_EQ(answer.items.size(), 7u);
    EXPECT_EQ(bar.m_curFrame, 100);
    EXPECT_EQ(ShownIndex(), 100);
}

TEST_F(Navigation, ARightClickThroughTheWindowOpensOneMenu) {
    dialog.m_bar.m_curFrame = 12;
    MenuAnswerer answer("このフレームで終了");
    const QPoint inView = dialog.m_view.geometry().topLeft() + QPoint(50, 40);
    QTest::mouseClick(dialog.windowHandle(), Qt::RightButton, {}, inView);
    // Whatever the click has set off has happened by now, and any menu it opened is answered.
    ASSERT_TRUE(testing_support::HandleEventsPostedSoFar());
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; },
                                testing_support::kEventWaitMs));
    EXPECT_EQ(answer.menusShown, 1);
    EXPECT_EQ(dialog.m_bar.m_endFrame, 12);
}

TEST_F(Navigation, AContextMenuEventAloneOpensTheMenu) {
    MenuAnswerer answer("開始フレームへ移動");
    dialog.m_bar.m_startFrame = 5;
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(10, 10),
                            dialog.m_bar.mapToGlobal(QPoint(10, 10)));
    QApplication::sendEvent(&dialog.m_bar, &event);
    EXPECT_EQ(answer.menusShown, 1);
    EXPECT_EQ(dialog.m_bar.m_curFrame, 5);
    EXPECT_EQ(ShownIndex(), 5);
}

}  // namespace
