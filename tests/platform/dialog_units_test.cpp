// Dialog units to pixels: base units from the dialog font, each edge rounded like MulDiv.
#include <gtest/gtest.h>

#include <QFont>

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
