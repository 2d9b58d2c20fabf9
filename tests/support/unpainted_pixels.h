// What a widget that paints itself opaque leaves unpainted when drawn at a device pixel ratio.
#pragma once

#include <QPoint>
#include <vector>

class QWidget;

namespace testing_support {

// The device pixels of `widget`'s rectangle that its paint event does not cover when it is
// drawn into an image of `ratio` device pixels to the logical one, without any background drawn
// first. A widget with Qt::WA_OpaquePaintEvent must leave none, or the screen keeps there what
// was shown before.
std::vector<QPoint> UnpaintedPixels(QWidget& widget, double ratio);

}  // namespace testing_support
