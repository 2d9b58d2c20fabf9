// Frame view drawing.
#include "view/cv_wrapper.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>

#include "platform/popup_menu.h"

CvWrapper::CvWrapper(QWidget* parent) : QWidget(parent) {}

CvWrapper::~CvWrapper() { m_image.release(); }

void CvWrapper::SetImage(const cv::Mat* image) {
    if (image != nullptr) {
        m_image = image->clone();
    }
    repaint();
}

void CvWrapper::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (m_image.empty()) {
        const QRect area = rect();
        painter.drawText(QPoint(area.width() / 2, area.height() / 2), QString::fromUtf8(kDropHint));
    }
}

void CvWrapper::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        platform::ShowParentContextMenu(this, event->position().toPoint());
        return;
    }
    QWidget::mousePressEvent(event);
}

void CvWrapper::contextMenuEvent(QContextMenuEvent* event) { event->accept(); }
