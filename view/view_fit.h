// The fit of a frame in the view: the picture rectangle, aspect ratio kept, and the black
// bands beside it.
#pragma once

#include <QRect>
#include <array>

struct ViewFit {
    QRect picture;
    // Above and below the picture (letterbox) or left and right of it (pillarbox); a band
    // may be empty.
    std::array<QRect, 2> bands;
};

// Fits a frame of columns x rows (both above 0) into an area of width x height pixels at the
// origin: as wide as the area when the frame is at least as wide for its height as the area,
// else as high, centred; sizes and offsets truncated toward zero.
ViewFit FitFrame(int columns, int rows, int width, int height);
