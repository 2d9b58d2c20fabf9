// The border of the framed controls, painted so that it covers every device pixel they own.
#include "view/control_border.h"

#include <QPainter>
#include <QWidget>

void FillControlBorder(QPainter& painter, const QWidget& control) {
    // A pixel beyond the rectangle and a pixel into the inside: whichever way a fractional scale
    // rounds the edges to device pixels, the ring meets the inside drawn over it, and the
    // paint's clip keeps the fill to what the control owns.
    const QRect outer = control.rect().adjusted(-1, -1, 1, 1);
    const QRect inner = control.contentsRect().adjusted(1, 1, -1, -1);
    const QColor colour = control.palette().color(QPalette::WindowText);
    painter.fillRect(QRect(outer.topLeft(), QPoint(outer.right(), inner.top() - 1)), colour);
    painter.fillRect(QRect(QPoint(outer.left(), inner.bottom() + 1), outer.bottomRight()), colour);
    painter.fillRect(
        QRect(QPoint(outer.left(), inner.top()), QPoint(inner.left() - 1, inner.bottom())), colour);
    painter.fillRect(
        QRect(QPoint(inner.right() + 1, inner.top()), QPoint(outer.right(), inner.bottom())),
        colour);
}
