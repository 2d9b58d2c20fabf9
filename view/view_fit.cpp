// Letterbox and pillarbox geometry.
#include "view/view_fit.h"

// Compares the two aspect ratios to pick the side the picture fills, then splits what remains into
// two bands, which tile the area with it.
ViewFit FitFrame(int columns, int rows, int width, int height) {
    const double frameAspect = static_cast<double>(columns) / rows;
    const double areaAspect = static_cast<double>(width) / height;
    ViewFit fit;
    // An area without height makes the comparison fail (NaN or infinity): pillarbox.
    if (frameAspect >= areaAspect) {
        const int h = static_cast<int>(width / frameAspect);
        const int top = (height - h) / 2;
        fit.picture = QRect(0, top, width, h);
        // A 200 x 100 frame in a 300 x 201 area gives h = 150 and top = 25; the lower band, found
        // by subtraction, takes the odd row: 26.
        fit.bands[0] = QRect(0, 0, width, top);
        fit.bands[1] = QRect(0, top + h, width, height - (top + h));
    } else {
        const int w = static_cast<int>(height * frameAspect);
        const int left = (width - w) / 2;
        fit.picture = QRect(left, 0, w, height);
        fit.bands[0] = QRect(0, 0, left, height);
        fit.bands[1] = QRect(left + w, 0, width - (left + w), height);
    }
    return fit;
}
