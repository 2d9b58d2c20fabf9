// The main dialog as it starts: its controls, run buttons, keys and the About box.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "app/about_dlg.h"
#include "app/stillpick_dlg.h"
#include "res/resources.h"
#include "tests/support/event_wait.h"
#include "tests/support/scripted_prompts.h"

namespace {

class MainDialog : public ::testing::Test {
protected:
    void SetUp() override {
        dialog.Create();
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    }
    QLineEdit* Edit(int id) { return dialog.DlgItem<QLineEdit>(id); }
    QAbstractButton* Button(int id) { return dialog.DlgItem<QAbstractButton>(id); }

    testing_support::ScriptedPrompts prompts;
    CStillpickDlg dialog;
};

TEST_F(MainDialog, StartsWithTheTemplateAndTheDefaults) {
    EXPECT_EQ(dialog.windowTitle(), "Stillpick");
    EXPECT_FALSE(dialog.windowIcon().isNull());
    EXPECT_EQ(Edit(IDC_INTERVAL)->text(), "60");
    EXPECT_EQ(Edit(IDC_MOVIE_PATH)->text(), "");
    EXPECT_EQ(Edit(IDC_OUTPUT_FOLDER)->text(), "");
    EXPECT_TRUE(dialog.DlgItem<QCheckBox>(IDC_FAST_MODE)->isChecked());
    EXPECT_EQ(Button(IDC_INTERVAL_UNIT)->text(), "フレーム数");
    EXPECT_EQ(Button(IDC_START_EXPORT)->text(), "連続書出し\u3000開始");
    EXPECT_EQ(dialog.m_bar.m_stepFrames, 60);
    EXPECT_TRUE(dialog.acceptDrops());
    EXPECT_TRUE(dialog.windowFlags() & Qt::WindowMinMaxButtonsHint);
    // Every control of the template is there, at its place, reachable by its identifier.
    const platform::DialogBaseUnits units = dialog.BaseUnits();
    for (const platform::ControlTemplate& control : MainDialogTemplate().controls) {
        if (control.id == platform::kNoControlId) {
            continue;
        }
        QWidget* widget = dialog.GetDlgItem(control.id);
        ASSERT_NE(widget, nullptr) << control.id;
        EXPECT_EQ(widget->parentWidget(), &dialog) << control.id;
    }
    EXPECT_EQ(dialog.GetDlgItem(IDC_ABOUT)->geometry(),
              platform::DialogRectToPixels({326, 44, 71, 14}, units));
}

TEST_F(MainDialog, TheClipTestButtonIsNeverVisible) {
    EXPECT_FALSE(dialog.GetDlgItem(IDC_CLIP_TEST)->isVisible());
    dialog.resize(1200, 900);
    dialog.UpdateData(false);
    EXPECT_FALSE(dialog.GetDlgItem(IDC_CLIP_TEST)->isVisible());
}

TEST_F(MainDialog, TabFollowsTheLayoutTopToBottomLeftToRight) {
    // The focus starts on the movie's browse button, never on "終了".
    EXPECT_EQ(QApplication::focusWidget(), dialog.GetDlgItem(IDC_BROWSE_MOVIE));
    // From the movie's path field, Tab after Tab, round to it again.
    const std::vector<int> expected = {
        IDC_BROWSE_MOVIE,
        IDC_OUTPUT_FOLDER,
        IDC_BROWSE_OUTPUT_FOLDER,
        IDC_INTERVAL_UNIT,
        IDC_INTERVAL,
        IDC_FAST_MODE,
        IDC_ABOUT,
        IDC_STEP_BACK,
        IDC_FRAME_BACK,
        IDC_FRAME_FORWARD,
        IDC_STEP_FORWARD,
        IDC_BAR,
        IDC_EXPORT_ONE_FRAME,
        IDC_START_EXPORT,
        IDC_ABORT_EXPORT,
        IDC_OPEN_OUTPUT_FOLDER,
        IDOK,
        IDC_MOVIE_PATH,
    };
    Edit(IDC_MOVIE_PATH)->setFocus();
    std::vector<int> visited;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        int id = platform::kNoControlId;
        for (const int candidate : expected) {
            if (dialog.GetDlgItem(candidate) == QApplication::focusWidget()) {
                id = candidate;
            }
        }
        visited.push_back(id);
    }
    EXPECT_EQ(visited, expected);
    EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(MainDialog, RunButtonsFollowTheRunState) {
    EXPECT_TRUE(Button(IDC_START_EXPORT)->isEnabled());
    EXPECT_TRUE(Button(IDC_ABORT_EXPORT)->isEnabled());
    QTest::mouseClick(Button(IDC_ABORT_EXPORT), Qt::LeftButton);
    EXPECT_TRUE(dialog.IsStopped());
    EXPECT_TRUE(Button(IDC_START_EXPORT)->isEnabled());
    EXPECT_FALSE(Button(IDC_ABORT_EXPORT)->isEnabled());
    dialog.SetStopped(false);
    dialog.UpdateRunButtons();
    EXPECT_FALSE(Button(IDC_START_EXPORT)->isEnabled());
    EXPECT_TRUE(Button(IDC_ABORT_EXPORT)->isEnabled());
}

TEST_F(MainDialog, EnterMovesOnLikeTab) {
    Edit(IDC_OUTPUT_FOLDER)->setFocus();
    QTest::keyClick(Edit(IDC_OUTPUT_FOLDER), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), dialog.GetDlgItem(IDC_BROWSE_OUTPUT_FOLDER));
    // Enter on a button other than "終了" moves on too, without pressing it.
    Button(IDC_START_EXPORT)->setFocus();
    QTest::keyClick(Button(IDC_START_EXPORT), Qt::Key_Enter);
    EXPECT_EQ(QApplication::focusWidget(), dialog.GetDlgItem(IDC_ABORT_EXPORT));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(MainDialog, EnterOnTheCloseButtonPullsAndCloses) {
    Edit(IDC_OUTPUT_FOLDER)->setText(QStringLiteral("/tmp/out"));
    Button(IDOK)->setFocus();
    QTest::keyClick(Button(IDOK), Qt::Key_Return);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.m_outputFolder, "/tmp/out");
}

TEST_F(MainDialog, CloseWithLettersInTheIntervalPromptsAndStaysOpen) {
    Edit(IDC_INTERVAL)->setText(QStringLiteral("abc"));
    QTest::mouseClick(Button(IDOK), Qt::LeftButton);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(prompts.MessageTexts(), std::vector<std::string>{"数字を入力してください。"});
    EXPECT_EQ(QApplication::focusWidget(), dialog.GetDlgItem(IDC_INTERVAL));
    EXPECT_DOUBLE_EQ(dialog.m_interval, 60.0);
}

TEST_F(MainDialog, EscapeClosesWithoutPulling) {
    Edit(IDC_INTERVAL)->setText(QStringLiteral("abc"));
    Edit(IDC_OUTPUT_FOLDER)->setText(QStringLiteral("/tmp/typed"));
    Edit(IDC_OUTPUT_FOLDER)->setFocus();
    QTest::keyClick(Edit(IDC_OUTPUT_FOLDER), Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(dialog.m_outputFolder, "");
    EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(MainDialog, AboutBoxShowsModally) {
    bool seen = false;
    QString version;
    QString line;
    const testing_support::ModalAnswer answer([&](QWidget* modal) {
        auto* about = qobject_cast<CAboutDlg*>(modal);
        if (about == nullptr) {
            return false;
        }
        seen = true;
        const auto labels = about->findChildren<QLabel*>();
        for (const QLabel* label : labels) {
            if (label->text().startsWith("Stillpick")) {
                version = label->text();
            } else if (!label->text().isEmpty()) {
                line = label->text();
            }
        }
        QTest::mouseClick(about->DlgItem<QPushButton>(IDOK), Qt::LeftButton);
        return true;
    });
    QTest::mouseClick(Button(IDC_ABOUT), Qt::LeftButton);
    EXPECT_TRUE(seen);
    EXPECT_EQ(version, "Stillpick、Version 1.03");
    EXPECT_FALSE(line.isEmpty());
    EXPECT_TRUE(dialog.isVisible());
}

}  // namespace

namespace {

TEST(Framework, StandardButtonsSpeakJapanese) {
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes"), QStringLiteral("はい(&Y)"));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"),
              QStringLiteral("キャンセル"));
}

TEST(Framework, TheDialogFontIsTheJapaneseGothic) {
    CStillpickDlg dialog;
    EXPECT_EQ(QFontInfo(dialog.font()).family(), QStringLiteral("VL PGothic"));
}

}  // namespace
