// Dialog units to pixels: base units from the dialog font, each edge rounded like MulDiv.
#include <gtest/gtest.h>

#include <QFont>

#include "platform/dialog_base.h"
#include "platform/dialog_units.h"

namespace {

using platform::DialogBaseUnits;
using platform::DialogRectToPixels;
using platform::MulDiv;

TEST(DialogUnits, MulDivRoundsHalfAwayFromZero) {
    EXPECT_EQ(MulDiv(7, 7, 4), 12);      // 12.25
    EXPECT_EQ(MulDiv(3, 7, 2), 11);      // 10.5
    EXPECT_EQ(MulDiv(-3, 7, 2), -11);    // -10.5
    EXPECT_EQ(MulDiv(441, 12, 8), 662);  // 661.5
    EXPECT_EQ(MulDiv(1, 1, 0), -1);
}

TEST(DialogUnits, RectanglesAreConvertedEdgeByEdge) {
    const DialogBaseUnits units{7, 12};  // VL PGothic 9 pt at 96 DPI
    // The "終了" button: 447, 441, 50, 20.
    EXPECT_EQ(DialogRectToPixels({447, 441, 50, 20}, units), QRect(782, 662, 88, 30));
    // The dialog itself: 504 x 468 units.
    EXPECT_EQ(DialogRectToPixels({0, 0, 504, 468}, units), QRect(0, 0, 882, 702));
}

TEST(DialogUnits, TheDialogFontGivesSevenByTwelve) {
    QFont font(QStringLiteral("MS UI Gothic"));
    font.setPointSize(9);
    const DialogBaseUnits units = platform::BaseUnitsFor(font);
    EXPECT_EQ(units.x, 7);
    EXPECT_EQ(units.y, 12);
}

}  // namespace

namespace {

// A window made to fit a screen's free area: no larger than it takes, moved no further.
TEST(FitWithin, WindowsMadeToFitTheFreeArea) {
    const struct {
        QRect client;
        QRect frame;
        QRect available;
        QRect fitted;
    } cases[] = {
        // Fits already: stays.
        {{100, 40, 882, 702}, {100, 40, 882, 702}, {0, 0, 1366, 768}, {100, 40, 882, 702}},
        // Its bottom beyond the screen's: moved up, as far as it takes.
        {{100, 80, 882, 702}, {100, 80, 882, 702}, {0, 0, 1366, 768}, {100, 66, 882, 702}},
        // The template's size at scale 2 on 1600 × 1000: the whole free area, from its corner.
        {{0, 0, 882, 702}, {0, 0, 882, 702}, {0, 0, 800, 500}, {0, 0, 800, 500}},
        // A frame of 4 px and a 30 px title, a panel of 32 px at the top.
        {{4, 30, 882, 702}, {0, 0, 890, 736}, {0, 32, 1366, 736}, {4, 62, 882, 702}},
        {{4, 30, 882, 702}, {0, 0, 890, 736}, {0, 32, 800, 468}, {4, 62, 792, 434}},
        // Hanging off the right and bottom edges: moved back, not shrunk.
        {{900, 500, 400, 300}, {900, 500, 400, 300}, {0, 0, 1280, 720}, {880, 420, 400, 300}},
        // Off the left and top edges.
        {{-50, -20, 400, 300}, {-50, -20, 400, 300}, {0, 0, 1280, 720}, {0, 0, 400, 300}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::FitWithin(c.client, c.frame, c.available), c.fitted) << c.client.x();
    }
}

}  // namespace
