// Dialog units: template rectangles turned into pixels from the dialog font's base units.
#pragma once

#include <QRect>

#include "platform/dialog_template.h"

class QFont;

namespace platform {

struct DialogBaseUnits {
    int x = 0;  // average character width
    int y = 0;  // character height
};

DialogBaseUnits BaseUnitsFor(const QFont& font);

// a * b / c rounded half away from zero, as the Windows MulDiv rounds.
int MulDiv(int a, int b, int c);

QRect DialogRectToPixels(const DialogRect& rect, DialogBaseUnits units);
int DialogUnitsToPixelsX(int x, DialogBaseUnits units);
int DialogUnitsToPixelsY(int y, DialogBaseUnits units);

}  // namespace platform
