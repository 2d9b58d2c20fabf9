// Dialog units from the font: base x is the average width of the Latin letters.
#include "platform/dialog_units.h"

#include <QFont>
#include <QFontMetrics>
#include <cstdint>
#include <cstdlib>

namespace platform {

DialogBaseUnits BaseUnitsFor(const QFont& font) {
    const QFontMetrics metrics(font);
    const int letters = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    return {(letters / 26 + 1) / 2, metrics.height()};
}

int MulDiv(int a, int b, int c) {
    if (c == 0) {
        return -1;
    }
    const std::int64_t product = static_cast<std::int64_t>(a) * b;
    std::int64_t quotient = product / c;
    const std::int64_t remainder = product % c;
    if (2 * std::llabs(remainder) >= std::llabs(c)) {
        quotient += ((product < 0) != (c < 0)) ? -1 : 1;
    }
    return static_cast<int>(quotient);
}

int DialogUnitsToPixelsX(int x, DialogBaseUnits units) {
    return MulDiv(x, units.x, 4);
}
int DialogUnitsToPixelsY(int y, DialogBaseUnits units) {
    return MulDiv(y, units.y, 8);
}

QRect DialogRectToPixels(const DialogRect& rect, DialogBaseUnits units) {
    // Each edge is converted on its own, so neighbouring controls keep meeting exactly.
    const int left = DialogUnitsToPixelsX(rect.x, units);
    const int top = DialogUnitsToPixelsY(rect.y, units);
    const int right = DialogUnitsToPixelsX(rect.x + rect.cx, units);
    const int bottom = DialogUnitsToPixelsY(rect.y + rect.cy, units);
    return QRect(left, top, right - left, bottom - top);
}

}  // namespace platform
