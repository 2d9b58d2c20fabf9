// The pixels a widget's paint event leaves as they were, found with a colour no paint uses.
#include "tests/support/unpainted_pixels.h"

#include <QImage>
#include <QWidget>
#include <cmath>

namespace testing_support {

std::vector<QPoint> UnpaintedPixels(QWidget& widget, double ratio) {
    const QSize size(static_cast<int>(std::ceil(widget.width() * ratio)),
                     static_cast<int>(std::ceil(widget.height() * ratio)));
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    // Fully transparent: any paint, even of black, leaves an opaque pixel.
    image.fill(Qt::transparent);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    std::vector<QPoint> unpainted;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) != 255) {
                unpainted.emplace_back(x, y);
            }
        }
    }
    return unpainted;
}

}  // namespace testing_support
