// Interval rounding and unit conversions.
#include "walk/interval_units.h"

#include <climits>
#include <cmath>

double RoundHalfAwayFromZero(double value) {
    // std::round rounds halves away from zero and is exact, unlike floor(value + 0.5).
    return std::round(value);
}

int RoundToInt(double value) {
    const double rounded = RoundHalfAwayFromZero(value);
    if (!std::isfinite(rounded) || rounded < static_cast<double>(INT_MIN) ||
        rounded > static_cast<double>(INT_MAX)) {
        return INT_MIN;
    }
    return static_cast<int>(rounded);
}

int IntervalInFrames(double interval, bool inSeconds, double fps) {
    const double frames = inSeconds ? interval * fps : interval;
    // Longer than any movie: one image per run, not (as the smallest int would give) every frame.
    if (frames > static_cast<double>(INT_MAX)) {
        return INT_MAX;
    }
    return RoundToInt(frames);
}

double FramesToSeconds(double frames, double fps) {
    return RoundHalfAwayFromZero(frames / fps / 0.01) * 0.01;
}

double SecondsToFrames(double seconds, double fps) {
    return RoundHalfAwayFromZero(seconds * fps);
}
