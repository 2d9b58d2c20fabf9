// The main dialog's layout at a given client size.
#include <gtest/gtest.h>

#include <QTest>

#include "app/dialog_layout.h"
#include "app/stillpick_dlg.h"
#include "res/resource.h"
#include "tests/support/event_wait.h"

namespace {

TEST(DialogLayout, ThousandBySevenHundred) {
    CStillpickDlg dialog;
    dialog.Create();
    dialog.resize(1000, 700);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    ASSERT_EQ(dialog.size(), QSize(1000, 700));
    const struct {
        int id;
        QRect rect;
    } cases[] = {
        {IDC_VIEW, QRect(2, 94, 996, 530)},
        {IDC_EXPORT_ONE_FRAME, QRect(12, 662, 89, 28)},
        {IDC_START_EXPORT, QRect(106, 662, 326, 28)},
        {IDC_ABORT_EXPORT, QRect(438, 662, 64, 28)},
        {IDC_OPEN_OUTPUT_FOLDER, QRect(528, 662, 192, 28)},
        {IDOK, QRect(783, 662, 86, 28)},
        {IDC_BAR, QRect(164, 631, 825, 25)},
        {IDC_STEP_BACK, QRect(13, 631, 27, 25)},
        {IDC_FRAME_BACK, QRect(43, 631, 27, 25)},
        {IDC_FRAME_FORWARD, QRect(97, 631, 27, 25)},
        {IDC_STEP_FORWARD, QRect(129, 631, 27, 25)},
        {IDC_MOVIE_PATH, QRect(131, 12, 808, 22)},
        {IDC_OUTPUT_FOLDER, QRect(131, 40, 808, 22)},
        {IDC_BROWSE_MOVIE, QRect(944, 12, 43, 22)},
        {IDC_BROWSE_OUTPUT_FOLDER, QRect(944, 40, 43, 22)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(dialog.GetDlgItem(c.id)->geometry(), c.rect) << c.id;
    }
    EXPECT_EQ(&dialog.m_bar, dialog.GetDlgItem(IDC_BAR));
    EXPECT_EQ(&dialog.m_view, dialog.GetDlgItem(IDC_VIEW));
}

TEST(DialogLayout, ControlsOutsideTheTableKeepTheirTemplatePlaces) {
    CStillpickDlg dialog;
    dialog.Create();
    const QRect interval = dialog.GetDlgItem(IDC_INTERVAL)->geometry();
    const QRect about = dialog.GetDlgItem(IDC_ABOUT)->geometry();
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    dialog.resize(1400, 900);
    // The layout has followed the new size once the view has.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.m_view.geometry() == QRect(2, 94, 1396, 730); },
                                testing_support::kEventWaitMs));
    EXPECT_EQ(dialog.GetDlgItem(IDC_INTERVAL)->geometry(), interval);
    EXPECT_EQ(dialog.GetDlgItem(IDC_ABOUT)->geometry(), about);
}

TEST(DialogLayout, TinySizesArePassedOnAsTheyStand) {
    const std::vector<ControlPlacement> placements = MainDialogLayout(0, 0);
    EXPECT_EQ(placements.front().rect, QRect(2, 94, -4, -170));
    EXPECT_EQ(placements.front().id, IDC_VIEW);
    EXPECT_TRUE(placements.front().repaint);
}

}  // namespace
