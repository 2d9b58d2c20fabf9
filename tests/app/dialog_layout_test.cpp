// The main dialog's layout at a given client size.
#include <gtest/gtest.h>

#include <QTest>
#include <algorithm>
#include <map>

#include "app/dialog_layout.h"
#include "app/stillpick_dlg.h"
#include "platform/ui_language.h"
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

TEST(FitRow, RowsDrawnTogetherToFit) {
    const struct {
        const char* what;
        std::vector<RowItem> items;
        int right;
        std::vector<QRect> fitted;
    } cases[] = {
        {"room enough: as they stand",
         {{1, QRect(10, 5, 100, 20), 40}, {2, QRect(120, 5, 50, 20), 50}},
         170,
         {QRect(10, 5, 100, 20), QRect(120, 5, 50, 20)}},
        {"the room beyond a text and beyond the smallest gap gives way in proportion",
         {{1, QRect(0, 0, 100, 10), 40}, {2, QRect(110, 0, 50, 10), 50}},
         130,
         {QRect(0, 0, 73, 10), QRect(80, 0, 50, 10)}},
        {"not room enough for the texts: their widths shrink in proportion",
         {{1, QRect(0, 0, 50, 10), 40}, {2, QRect(60, 0, 50, 10), 50}},
         80,
         {QRect(0, 0, 34, 10), QRect(38, 0, 42, 10)}},
        {"a text wider than its control keeps its width, condensed",
         {{1, QRect(0, 0, 50, 10), 60}, {2, QRect(70, 0, 50, 10), 0}},
         200,
         {QRect(0, 0, 50, 10), QRect(70, 0, 50, 10)}},
        {"one that grows to its text widens, the rest pushed along",
         {{1, QRect(0, 0, 50, 10), 60, true}, {2, QRect(70, 0, 50, 10), 0}},
         200,
         {QRect(0, 0, 60, 10), QRect(80, 0, 50, 10)}},
        {"one that grows to its text widens, the row drawn together to make room",
         {{1, QRect(0, 0, 50, 10), 80, true}, {2, QRect(70, 0, 50, 10), 0}},
         120,
         {QRect(0, 0, 80, 10), QRect(93, 0, 27, 10)}},
        {"the first item's left edge stays",
         {{1, QRect(200, 0, 60, 10), 20}},
         240,
         {QRect(200, 0, 40, 10)}},
        {"nothing to place", {}, 10, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FitRow(c.items, c.right), c.fitted) << c.what;
    }
}

// The bottom buttons at the widths of the screens the window meets, with the room the Japanese
// and the English texts need: "終了" within the window, every text whole, in order.
TEST(DialogLayout, BottomButtonsFitNarrowWindows) {
    const std::map<int, int> japanese = {{IDC_EXPORT_ONE_FRAME, 68},
                                         {IDC_START_EXPORT, 110},
                                         {IDC_ABORT_EXPORT, 32},
                                         {IDC_OPEN_OUTPUT_FOLDER, 180},
                                         {IDOK, 32}};
    const std::map<int, int> english = {{IDC_EXPORT_ONE_FRAME, 84},
                                        {IDC_START_EXPORT, 80},
                                        {IDC_ABORT_EXPORT, 42},
                                        {IDC_OPEN_OUTPUT_FOLDER, 112},
                                        {IDOK, 36}};
    for (const auto& needs : {japanese, english}) {
        for (const int width : {600, 683, 750, 800, 881, 882, 911, 1400}) {
            const std::vector<ControlPlacement> placements =
                MainDialogLayout(width, 500, {.minWidths = needs, .intervalRow = {}});
            int left = 0;
            for (const ControlPlacement& p : placements) {
                if (!needs.contains(p.id)) {
                    continue;
                }
                EXPECT_GE(p.rect.width(), needs.at(p.id)) << width << " " << p.id;
                EXPECT_GE(p.rect.left(), left + kRowMinGap) << width << " " << p.id;
                EXPECT_EQ(p.rect.top(), 500 - 38);
                left = p.rect.right() + 1;
            }
            EXPECT_LE(left, std::max(width - kRowRightMargin, 869)) << width;
        }
    }
    // Wide enough, they keep the places of the table above.
    const std::vector<ControlPlacement> wide =
        MainDialogLayout(882, 702, {.minWidths = japanese, .intervalRow = {}});
    EXPECT_EQ(wide[5].id, IDOK);
    EXPECT_EQ(wide[5].rect, QRect(783, 664, 86, 28));
    EXPECT_EQ(wide[2].rect, QRect(106, 664, 326, 28));
}

// The real dialog at the template's width and at the narrowest the window meets (scale 2 on a
// 1366 × 768 screen): the movie's line whole, even a long one, the About button moved aside for
// it, the fast-mode box where the template has it.
TEST(DialogLayout, TheMoviesLineTakesTheRoomItNeeds) {
    CStillpickDlg dialog;
    dialog.Create();
    const QRect fastMode = dialog.GetDlgItem(IDC_FAST_MODE)->geometry();
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    for (const QSize size : {QSize(882, 702), QSize(683, 384)}) {
        for (const char* line : {"640 × 360　30 fps\n0:00:01.00　30 フレーム",
                                 "3840 × 2160　23.976 fps\n12:34:56.78　1085962 フレーム"}) {
            SCOPED_TRACE(line);
            dialog.resize(size);
            ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.size() == size; },
                                        testing_support::kEventWaitMs));
            dialog.SetDlgItemText(IDC_MOVIE_INFO, line);
            dialog.OnSize(size.width(), size.height());
            const QRect info = dialog.GetDlgItem(IDC_MOVIE_INFO)->geometry();
            const QRect about = dialog.GetDlgItem(IDC_ABOUT)->geometry();
            EXPECT_GE(info.width(), dialog.NarrowestWholeWidth(IDC_MOVIE_INFO));
            EXPECT_LE(info.right(), size.width() - kRowRightMargin);
            EXPECT_LT(about.right(), info.left());
            EXPECT_GE(about.width(), dialog.NarrowestWholeWidth(IDC_ABOUT));
            EXPECT_LT(fastMode.left() + dialog.NarrowestWholeWidth(IDC_FAST_MODE), about.left());
            EXPECT_EQ(dialog.GetDlgItem(IDC_FAST_MODE)->geometry(), fastMode);
        }
    }
}

// The user shrinks the real window as far as it goes, in either language and with a long movie
// line: it stops where every text of the rows still shows as at the template's width, inside the
// window.
TEST(DialogLayout, TheWindowShrinksNoFurtherThanItsTextsAllow) {
    for (const UiLanguage language : {UiLanguage::English, UiLanguage::Japanese}) {
        InstallTranslations(language);
        CStillpickDlg dialog;
        dialog.Create();
        dialog.SetDlgItemText(IDC_MOVIE_INFO,
                              "3840 × 2160　23.976 fps\n12:34:56.78　1085962 フレーム");
        dialog.OnSize(dialog.width(), dialog.height());
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        dialog.resize(120, 90);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return dialog.GetDlgItem(IDOK)->geometry().bottom() < dialog.height(); },
            testing_support::kEventWaitMs));
        EXPECT_GT(dialog.width(), 120);
        EXPECT_GT(dialog.height(), 90);
        for (const int id :
             {IDC_EXPORT_ONE_FRAME, IDC_START_EXPORT, IDC_ABORT_EXPORT, IDC_OPEN_OUTPUT_FOLDER,
              IDOK, IDC_FAST_MODE, IDC_ABOUT, IDC_MOVIE_INFO}) {
            // A button narrower than its text even at the template's width has it condensed.
            const QRect control = dialog.GetDlgItem(id)->geometry();
            const int least = id == IDC_MOVIE_INFO ? dialog.NarrowestWholeWidth(id)
                                                   : std::min(dialog.NarrowestWholeWidth(id),
                                                              dialog.TemplateRect(id).width());
            EXPECT_GE(control.width(), least) << id;
            EXPECT_LE(control.right(), dialog.width() - kRowRightMargin) << id;
        }
        EXPECT_GT(dialog.GetDlgItem(IDC_VIEW)->height(), 0);
    }
    InstallTranslations(UiLanguage::Japanese);
}

TEST(DialogLayout, TinySizesArePassedOnAsTheyStand) {
    const std::vector<ControlPlacement> placements = MainDialogLayout(0, 0);
    EXPECT_EQ(placements.front().rect, QRect(2, 94, -4, -170));
    EXPECT_EQ(placements.front().id, IDC_VIEW);
    EXPECT_TRUE(placements.front().repaint);
}

}  // namespace
