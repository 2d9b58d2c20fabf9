// Timeline bar painting, frame display and mouse handling.
#include "timeline/bar_ctrl.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "view/control_border.h"
#include "view/text_anchor.h"

namespace {

constexpr int kRestMilliseconds = 100;

const QColor kBackgroundColour(120, 120, 120);
const QColor kBandColour(198, 223, 208);
const QColor kPositionColour(255, 0, 0);
const QColor kTextColour(0, 0, 128);

int EventX(const QMouseEvent* event) {
    return static_cast<int>(std::floor(event->position().x()));
}

}  // namespace

BarCtrl::BarCtrl(QWidget* parent) : QWidget(parent) {
    SetRange(0, 0, 0);
    // The one-pixel border of the control; the client area is its inside.
    setContentsMargins(1, 1, 1, 1);
    // Every paint covers the whole control from the surface: nothing is erased first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Moves without a button repaint the bar and set the cursor.
    setMouseTracking(true);
    m_restTimer.setSingleShot(true);
    m_restTimer.setInterval(kRestMilliseconds);
    connect(&m_restTimer, &QTimer::timeout, this, [this] { ShowCurrentFrame(); });
}

BarCtrl::~BarCtrl() = default;

void BarCtrl::SetRange(int start, int end, int max) {
    m_startFrame = start;
    m_endFrame = end;
    m_maxFrame = max;
    m_curFrame = m_startFrame;
}

void BarCtrl::SetStartMark(int frame) {
    m_startFrame = frame;
    emit StartMarkMoved(frame);
}

void BarCtrl::SetStep(int frames) {
    m_stepFrames = frames;
    update();
}

void BarCtrl::SetText(std::string text) {
    m_text = std::move(text);
}

int BarCtrl::FrameToX(int frame) const {
    return timeline::FrameToX(frame, m_maxFrame, ClientWidth());
}

int BarCtrl::XToFrame(int x) const {
    return timeline::XToFrame(x, m_maxFrame, width());
}

int BarCtrl::StepPosition(int delta) {
    const int v = timeline::ClampPosition(static_cast<long long>(m_curFrame) + delta, m_maxFrame);
    m_curFrame = v;
    update();
    RequestFrame(PreviewPrecision::Exact, PreviewMove::Step);
    return v;
}

void BarCtrl::ShowCurrentFrame() {
    RequestFrame(PreviewPrecision::Exact);
}

void BarCtrl::RequestFrame(PreviewPrecision precision, PreviewMove move) {
    // During a run the worker alone reads the movie and feeds the view.
    if ((m_runActive && m_runActive()) || !m_request) {
        return;
    }
    m_request(m_curFrame, precision, move);
}

void BarCtrl::ReleaseSurface() {
    m_pMemBitmap.reset();
}

int BarCtrl::HitTest(double x) const {
    return timeline::HitTest(x, Marks(), ClientWidth());
}

std::optional<std::string> BarCtrl::Estimate() const {
    if (m_keptCount) {
        const int first = std::min<int>(m_startFrame, m_endFrame);
        const int last = std::max<int>(m_startFrame, m_endFrame);
        return timeline::EstimateLine(m_text, Marks(), m_keptCount(first, last));
    }
    return timeline::EstimateLine(m_text, Marks(), m_stepFrames);
}

timeline::BarMarks BarCtrl::Marks() const {
    return timeline::BarMarks{m_startFrame, m_endFrame, m_curFrame, m_maxFrame};
}

void BarCtrl::paintEvent(QPaintEvent*) {
    const QRect client = contentsRect();
    if (m_pMemBitmap != nullptr && m_pMemBitmap->size() != client.size()) {
        ReleaseSurface();
    }
    if (m_pMemBitmap == nullptr && !client.isEmpty()) {
        m_pMemBitmap = std::make_unique<QImage>(client.size(), QImage::Format_RGB32);
    }
    QPainter painter(this);
    FillControlBorder(painter, *this);
    if (m_pMemBitmap != nullptr) {
        PaintSurface(*m_pMemBitmap);
        painter.drawImage(client.topLeft(), *m_pMemBitmap);
    }
}

void BarCtrl::PaintSurface(QImage& surface) const {
    const int w = surface.width();
    const int h = surface.height();
    QPainter painter(&surface);
    painter.fillRect(surface.rect(), kBackgroundColour);

    const timeline::BarLayout layout = timeline::LayOutBar(Marks(), w);
    if (layout.hasRange) {
        painter.fillRect(QRect(layout.bandLeft, 0, layout.bandRight - layout.bandLeft, h),
                         kBandColour);
        // A line two pixels wide centred on x covers the columns x - 1 and x.
        painter.fillRect(QRect(layout.positionX - 1, 0, 2, h), kPositionColour);
    }

    painter.setFont(font());
    const QFontMetrics metrics = painter.fontMetrics();
    const auto drawAnchored = [&](QPoint reference, TextAnchor anchor, const QString& text) {
        painter.drawText(TextOrigin(reference, anchor, metrics, text), text);
    };
    painter.setPen(kPositionColour);
    drawAnchored(QPoint(w, h), TextAnchor::RightBottom, QString::number(m_curFrame));

    painter.setPen(kTextColour);
    const int centre = w / 2;
    drawAnchored(QPoint(centre, h), TextAnchor::CenterBottom, QString::fromStdString(m_text));
    if (const auto estimate = Estimate()) {
        drawAnchored(QPoint(centre - 50, h - 3), TextAnchor::CenterBottom,
                     QString::fromStdString(*estimate));
    }
}

void BarCtrl::mousePressEvent(QMouseEvent* event) {
    if (m_rightClick.OnMousePress(this, event)) {
        return;
    }
    if (event->button() == Qt::LeftButton) {
        // Qt keeps sending the moves to the bar while the button is held, also from outside.
        m_dragMode = HitTest(EventX(event) - contentsRect().left());
    }
    event->accept();
}

void BarCtrl::mouseMoveEvent(QMouseEvent* event) {
    const int frame = XToFrame(EventX(event) - contentsRect().left());
    const auto mode = static_cast<timeline::DragMode>(m_dragMode);
    switch (mode) {
        case timeline::DragStart:
            SetStartMark(timeline::DraggedFrame(mode, frame, m_maxFrame));
            break;
        case timeline::DragEnd:
            m_endFrame = timeline::DraggedFrame(mode, frame, m_maxFrame);
            break;
        case timeline::DragPosition:
            if (const int dragged = timeline::DraggedFrame(mode, frame, m_maxFrame);
                dragged != m_curFrame) {
                m_curFrame = dragged;
                // The keyframe is one decode away; the exact frame follows when the line rests.
                RequestFrame(PreviewPrecision::Keyframe);
            }
            m_restTimer.start();
            break;
        case timeline::DragNone:
            break;
    }
    // The cursor keeps its shape while a button is held, as it does under a mouse capture.
    if (event->buttons() == Qt::NoButton) {
        UpdateCursor(EventX(event));
    }
    update();
    event->accept();
}

void BarCtrl::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->accept();
        return;
    }
    m_dragMode = DragNone;
    // The exact frame is asked for now; one asked for already is not read twice.
    m_restTimer.stop();
    ShowCurrentFrame();
    UpdateCursor(EventX(event));
    event->accept();
}

void BarCtrl::contextMenuEvent(QContextMenuEvent* event) {
    m_rightClick.OnContextMenu(this, event);
}

void BarCtrl::UpdateCursor(int outerX) {
    // Measured from the outer edge, one pixel left of where a press measures from.
    setCursor(HitTest(outerX) != DragNone ? Qt::SizeHorCursor : Qt::ArrowCursor);
}
