// The one-pixel border of the framed controls that paint themselves (the view, the bar).
#pragma once

class QPainter;
class QWidget;

// Fills the ring between `control`'s rectangle and its contents rectangle in the colour of its
// border; the control draws its inside over the contents rectangle. Filled, not stroked: a
// one-pixel pen at a scale above 1 leaves device pixels at the edges that nothing paints, and a
// control with an opaque paint event keeps there what the screen showed before.
void FillControlBorder(QPainter& painter, const QWidget& control);
