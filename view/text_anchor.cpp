// Text origins from reference points.
#include "view/text_anchor.h"

#include <QFontMetrics>
#include <QString>

// Measures the text by its advance and lifts the baseline by the descent; centred on x = 100, an
// advance of 41 starts at 80.
QPoint TextOrigin(QPoint reference, TextAnchor anchor, const QFontMetrics& metrics,
                  const QString& text) {
    const int advance = metrics.horizontalAdvance(text);
    const int left =
        anchor == TextAnchor::CenterBottom ? reference.x() - advance / 2 : reference.x() - advance;
    return QPoint(left, reference.y() - metrics.descent());
}
