// Frame view drawing. What the client area shows is kept in a canvas: Qt paints only in paint
// events, and the hint of an empty frame is drawn over whatever the view showed before.
#include "view/cv_wrapper.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>

#include "view/control_border.h"
#include "view/frame_scaling.h"
#include "view/text_anchor.h"
#include "view/view_fit.h"

CvWrapper::CvWrapper(QWidget* parent) : QWidget(parent) {
    // The one-pixel border of the control; the client area is its inside.
    setContentsMargins(1, 1, 1, 1);
    // Every paint covers the whole control: Qt erases nothing first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

CvWrapper::~CvWrapper() {
    m_image.release();
}

void CvWrapper::SetImage(const cv::Mat* image) {
    if (image != nullptr && image->depth() == CV_16U) {
        // A picture of 16 bits a channel, as a run writes them into PNG: shown at 8.
        image->convertTo(m_image, CV_8U, 1.0 / 257.0);
    } else if (image != nullptr) {
        m_image = image->clone();
    }
    Draw();
    repaint();
}

void CvWrapper::TakeImage(cv::Mat&& image) {
    m_image = std::move(image);
    image.release();
    Draw();
    repaint();
}

void CvWrapper::Draw() {
    const QSize client = contentsRect().size();
    if (client.isEmpty()) {
        m_canvas = QImage();
        return;
    }
    if (m_canvas.size() != client) {
        m_canvas = QImage(client, QImage::Format_RGB32);
        m_canvas.fill(palette().color(QPalette::Window));
    }
    if (!m_image.empty()) {
        DrawImage(m_canvas, m_canvas.rect(), m_image);
    } else if (!m_caption.empty()) {
        // A caption without a frame says why the frame is missing: nothing of an earlier frame
        // stays on show as if it were this one.
        m_canvas.fill(palette().color(QPalette::Window));
    }
}

void CvWrapper::DrawCaption(QPainter& painter) {
    if (m_caption.empty()) {
        return;
    }
    painter.setFont(font());
    const QString caption = QString::fromStdString(m_caption);
    const QFontMetrics metrics = painter.fontMetrics();
    // Light text on a dark box stays legible over any picture.
    const QRect box(0, 0, metrics.horizontalAdvance(caption) + 8, metrics.height() + 4);
    painter.fillRect(box, QColor(0, 0, 0, 160));
    painter.setPen(Qt::white);
    painter.drawText(box, Qt::AlignCenter, caption);
}

void CvWrapper::DrawHint(QPainter& painter) {
    painter.setFont(font());
    painter.setPen(Qt::black);
    const QString hint = QCoreApplication::translate("view", kDropHint);
    const QPoint middle(m_canvas.width() / 2, m_canvas.height() / 2);
    painter.drawText(TextOrigin(middle, TextAnchor::CenterBottom, painter.fontMetrics(), hint),
                     hint);
}

void CvWrapper::DrawImage(QImage& canvas, const QRect& rect, const cv::Mat& image) {
    const QRect area = rect & canvas.rect();
    if (image.empty() || area.isEmpty() || canvas.format() != QImage::Format_RGB32) {
        return;
    }
    const ViewFit fit = FitFrame(image.cols, image.rows, area.width(), area.height());
    const auto toCv = [](const QRect& r) { return cv::Rect(r.x(), r.y(), r.width(), r.height()); };
    // The canvas as a matrix: drawing into it writes the canvas's own pixels.
    cv::Mat pixels(canvas.height(), canvas.width(), CV_8UC4, canvas.bits(),
                   static_cast<size_t>(canvas.bytesPerLine()));
    cv::Mat client = pixels(toCv(area));
    for (const QRect& band : fit.bands) {
        if (!band.isEmpty()) {
            client(toCv(band)).setTo(cv::Scalar(0, 0, 0, 255));
        }
    }
    if (!fit.picture.isEmpty()) {
        cv::Mat picture = client(toCv(fit.picture));
        ScaleFrameInto(image, picture);
    }
}

void CvWrapper::paintEvent(QPaintEvent*) {
    const QRect client = contentsRect();
    if (m_canvas.size() != client.size()) {
        Draw();
    }
    QPainter painter(this);
    FillControlBorder(painter, *this);
    if (m_canvas.isNull()) {
        return;
    }
    painter.drawImage(client.topLeft(), m_canvas);
    // The texts are drawn on the window itself, in the screen's own pixels: sharp at any scale.
    painter.translate(client.topLeft());
    painter.setClipRect(QRect(QPoint(0, 0), client.size()));
    if (m_image.empty() && m_caption.empty()) {
        DrawHint(painter);
    } else {
        DrawCaption(painter);
    }
}

void CvWrapper::mousePressEvent(QMouseEvent* event) {
    if (!m_rightClick.OnMousePress(this, event)) {
        QWidget::mousePressEvent(event);
    }
}

void CvWrapper::contextMenuEvent(QContextMenuEvent* event) {
    m_rightClick.OnContextMenu(this, event);
}
