// Where frames lie on the timeline bar, what a press there takes hold of, how a drag moves the
// marks, and the output-count estimate. Widths are in pixels and passed in.
#pragma once

#include <optional>
#include <string>

namespace timeline {

// What a left-button drag moves.
enum DragMode { DragNone = -1, DragStart = 0, DragEnd = 1, DragPosition = 2 };

// A mark is within reach of a press up to this many pixels away, exclusive.
inline constexpr int kHitReach = 10;

struct BarMarks {
    int startFrame = 0;
    int endFrame = 0;
    int curFrame = 0;
    int maxFrame = 0;
};

// x = frame / maxFrame * clientWidth, truncated toward zero: frame 0 at 0, maxFrame at
// clientWidth. 0 while maxFrame is 0 (no range to map onto).
int FrameToX(int frame, int maxFrame, int clientWidth);

// frame = x / outerWidth * maxFrame, truncated toward zero, not clamped; 0 for a control
// without width.
int XToFrame(int x, int maxFrame, int outerWidth);

// The drag target of a press at x: the position line within reach first, then the start mark,
// then the end mark. Nothing while maxFrame is 0: no mark is on show.
DragMode HitTest(double x, const BarMarks& marks, int clientWidth);

// The frame a dragged field (either mark or the position) takes when the mouse is over `frame`:
// `frame` within 0 … maxFrame (lower bound first).
int DraggedFrame(DragMode mode, int frame, int maxFrame);

// `frame` clamped to 0 … maxFrame, the lower bound first, so that a negative maxFrame wins.
int ClampPosition(long long frame, int maxFrame);

// What the bar shows, in client pixels: the band between the marks (in order, also when the
// start mark lies after the end mark) and the position line; nothing while maxFrame is 0.
struct BarLayout {
    bool hasRange = false;
    int bandLeft = 0;
    int bandRight = 0;
    int positionX = 0;
};
BarLayout LayOutBar(const BarMarks& marks, int clientWidth);

// The estimate line "出力枚数: n" (in the user's language), the number of images an export of the
// marked range writes: n = |end - start| / step + 1, a step below 1 taken as 1; none while a status
// text is shown or maxFrame is 0.
std::optional<std::string> EstimateLine(const std::string& statusText, const BarMarks& marks,
                                        int stepFrames);
// The same line with the count given.
std::optional<std::string> EstimateLine(const std::string& statusText, const BarMarks& marks,
                                        long long count);

}  // namespace timeline
