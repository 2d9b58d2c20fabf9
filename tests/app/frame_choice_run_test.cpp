// The window's choice of frames, reached through the image settings window's control as the user
// reaches it: the images a run writes for each choice, the fast-mode box greyed where fast mode
// does not apply, the bar's estimate, and the choice remembered.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <functional>

#include "app/image_settings_dlg.h"
#include "res/resource.h"
#include "tests/support/crafted_movies.h"
#include "tests/support/run_support.h"
#include "tests/support/settings_window.h"

namespace testing_support {
namespace {

using Indices = std::vector<int>;

class FrameChoiceRun : public RunTest {};

TEST_F(FrameChoiceRun, EachChoiceOfTheWindowWritesItsFrames) {
    // Keyframes every 25 frames, B-frames between them.
    CraftedMovieRecipe recipe;
    recipe.times = ConstantRateTimes(120, 30.0);
    recipe.bFrames = 2;
    recipe.keyframeInterval = 25;
    const std::filesystem::path movie = WriteCraftedMovie(temp.Path(), "keys", recipe);
    Indices keyframes;
    const std::vector<ProbedFrame> probed = ProbeFrames(movie);
    ASSERT_EQ(probed.size(), 120u);
    for (std::size_t i = 0; i < probed.size(); ++i) {
        if (probed[i].keyframe && i >= 10 && i <= 110) {
            keyframes.push_back(static_cast<int>(i));
        }
    }
    ASSERT_GE(keyframes.size(), 4u);
    OpenMovie(movie);
    ASSERT_TRUE(WaitForFrameCount(*dialog));
    SetOutputFolder(out);
    QAbstractButton* fastBox = dialog->DlgItem<QAbstractButton>(IDC_FAST_MODE);
    const struct {
        FrameChoice::Mode mode;
        int count;
        Indices frames;
        bool fastApplies;
    } cases[] = {
        {FrameChoice::Mode::Evenly, 5, {10, 35, 60, 85, 110}, false},
        {FrameChoice::Mode::Evenly, 500, {}, false},
        {FrameChoice::Mode::Keyframes, 0, keyframes, false},
        {FrameChoice::Mode::Interval, 0, {10, 60, 110}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(NameOf(c.mode));
        ASSERT_TRUE(ChooseImageSettings(*dialog, [&](CImageSettingsDlg& window) {
            window.m_frameChoice->setCurrentIndex(static_cast<int>(c.mode));
            EXPECT_EQ(window.m_frameCount->isEnabled(), c.mode == FrameChoice::Mode::Evenly);
            if (c.count > 0) {
                window.m_frameCount->setValue(c.count);
            }
        }));
        EXPECT_EQ(fastBox->isEnabled(), c.fastApplies);
        Indices expected = c.frames;
        if (expected.empty()) {
            // More images asked than frames: every frame.
            for (int i = 10; i <= 110; ++i) {
                expected.push_back(i);
            }
        }
        for (const int fast : {0, 1}) {
            std::filesystem::remove_all(out);
            Configure(10, 110, 50, fast);
            // As the interval field's leaving does.
            dialog->OnIntervalKillFocus();
            EXPECT_EQ(dialog->m_bar.Estimate(), "出力枚数: " + std::to_string(expected.size()));
            dialog->OnStartExport();
            ASSERT_NO_FATAL_FAILURE(WaitForRunEnd());
            EXPECT_EQ(CheckedImageIndices(out, "keys", "jpg"), expected) << fast;
        }
    }
    EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(FrameChoiceRun, PicksAreChosenInTheWindowAndTheChoiceIsRemembered) {
    QAbstractButton* fastBox = dialog->DlgItem<QAbstractButton>(IDC_FAST_MODE);
    const struct {
        FrameChoice::Mode mode;
        FramePick::Mode pick;
    } cases[] = {
        {FrameChoice::Mode::Sharpest, FramePick::Mode::Sharpest},
        {FrameChoice::Mode::Shots, FramePick::Mode::Shots},
        {FrameChoice::Mode::Distinct, FramePick::Mode::Distinct},
        {FrameChoice::Mode::Interval, FramePick::Mode::Interval},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(NameOf(c.mode));
        ASSERT_TRUE(ChooseImageSettings(*dialog, [&](CImageSettingsDlg& window) {
            window.m_frameChoice->setCurrentIndex(static_cast<int>(c.mode));
        }));
        EXPECT_EQ(dialog->m_pick.mode, c.pick);
        EXPECT_EQ(fastBox->isEnabled(), c.mode == FrameChoice::Mode::Interval);
        // The most a pick can write: one image per interval.
        Configure(0, 300, 100, 1);
        dialog->OnIntervalKillFocus();
        EXPECT_EQ(dialog->m_bar.Estimate(), "出力枚数: 4");
    }
    ASSERT_TRUE(ChooseImageSettings(*dialog, [&](CImageSettingsDlg& window) {
        window.m_frameChoice->setCurrentIndex(static_cast<int>(FrameChoice::Mode::Evenly));
        window.m_frameCount->setValue(7);
    }));
    const RememberedChoices kept = dialog->RememberedChoicesNow();
    EXPECT_EQ(kept.frameChoice, (FrameChoice{FrameChoice::Mode::Evenly, 7}));
    // A later start takes it up again, the box greyed as before.
    dialog->ApplyRememberedChoices(RememberedChoices{});
    EXPECT_TRUE(fastBox->isEnabled());
    dialog->ApplyRememberedChoices(kept);
    EXPECT_FALSE(fastBox->isEnabled());
    EXPECT_EQ(dialog->m_frameChoice, kept.frameChoice);
    Configure(0, 300, 100, 1);
    std::filesystem::remove_all(out);
    dialog->OnStartExport();
    ASSERT_NO_FATAL_FAILURE(WaitForRunEnd());
    EXPECT_EQ(CheckedImageIndices(out, "walk", "jpg"), (Indices{0, 50, 100, 150, 200, 250, 300}));
}

}  // namespace
}  // namespace testing_support
