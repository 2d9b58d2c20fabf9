// Text placed by a reference point on the bottom edge of its cell, centred or right-aligned,
// as the view and the timeline bar place their texts.
#pragma once

#include <QPoint>

class QFontMetrics;
class QString;

enum class TextAnchor { CenterBottom, RightBottom };

// The baseline origin for drawing `text` so that the bottom of its cell (baseline plus
// descent) lies on the reference point's y, and its centre or right end on the point's x.
QPoint TextOrigin(QPoint reference, TextAnchor anchor, const QFontMetrics& metrics,
                  const QString& text);
