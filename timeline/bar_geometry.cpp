// Timeline bar mapping and rules.
#include "timeline/bar_geometry.h"

#include <QCoreApplication>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace timeline {

namespace {

// Truncation toward zero that saturates instead of overflowing, for marks dragged far off.
long long TruncateSaturated(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    constexpr double kLimit = 9.0e18;
    return static_cast<long long>(std::clamp(value, -kLimit, kLimit));
}

int ToInt(long long value) {
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

}  // namespace

int FrameToX(int frame, int maxFrame, int clientWidth) {
    if (maxFrame == 0) {
        return 0;
    }
    return ToInt(TruncateSaturated(static_cast<double>(frame) / maxFrame * clientWidth));
}

int XToFrame(int x, int maxFrame, int outerWidth) {
    if (outerWidth == 0) {
        return 0;
    }
    return ToInt(TruncateSaturated(static_cast<double>(x) / outerWidth * maxFrame));
}

DragMode HitTest(double x, const BarMarks& marks, int clientWidth) {
    if (marks.maxFrame == 0) {
        return DragNone;
    }
    const auto distance = [&](int frame) {
        const int markX = FrameToX(frame, marks.maxFrame, clientWidth);
        return std::llabs(TruncateSaturated(markX - x));
    };
    if (distance(marks.curFrame) < kHitReach) {
        return DragPosition;
    }
    if (distance(marks.startFrame) < kHitReach) {
        return DragStart;
    }
    if (distance(marks.endFrame) < kHitReach) {
        return DragEnd;
    }
    return DragNone;
}

int DraggedFrame(DragMode mode, int frame, int maxFrame) {
    // A mark outside the movie would mark frames that no run can write.
    return mode == DragNone ? frame : ClampPosition(frame, maxFrame);
}

int ClampPosition(long long frame, int maxFrame) {
    if (frame < 0) {
        frame = 0;
    }
    if (frame > maxFrame) {
        frame = maxFrame;
    }
    return static_cast<int>(frame);
}

BarLayout LayOutBar(const BarMarks& marks, int clientWidth) {
    BarLayout layout;
    if (marks.maxFrame == 0) {
        return layout;
    }
    const int xs = FrameToX(marks.startFrame, marks.maxFrame, clientWidth);
    const int xe = FrameToX(marks.endFrame, marks.maxFrame, clientWidth);
    layout.hasRange = true;
    layout.bandLeft = std::min(xs, xe);
    layout.bandRight = std::max(xs, xe);
    layout.positionX = FrameToX(marks.curFrame, marks.maxFrame, clientWidth);
    return layout;
}

std::optional<std::string> EstimateLine(const std::string& statusText, const BarMarks& marks,
                                        int stepFrames) {
    if (!statusText.empty() || marks.maxFrame == 0) {
        return std::nullopt;
    }
    // What an export writes: the marks put in order, both frames in the range, a step below 1
    // taken as 1. 64-bit, so that marks dragged far apart cannot overflow.
    const long long step = std::max(1, stepFrames);
    return EstimateLine(
        statusText, marks,
        std::llabs(static_cast<long long>(marks.endFrame) - marks.startFrame) / step + 1);
}

std::optional<std::string> EstimateLine(const std::string& statusText, const BarMarks& marks,
                                        long long count) {
    if (!statusText.empty() || marks.maxFrame == 0) {
        return std::nullopt;
    }
    return QCoreApplication::translate("timeline", "出力枚数: %1").arg(count).toStdString();
}

}  // namespace timeline
