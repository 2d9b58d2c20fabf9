// Timeline bar painting, frame display and mouse handling.
#include "timeline/bar_ctrl.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "timeline/time_code.h"
#include "view/control_border.h"
#include "view/text_anchor.h"

namespace {

constexpr int kRestMilliseconds = 100;

const QColor kBackgroundColour(120, 120, 120);
const QColor kBandColour(198, 223, 208);
const QColor kPositionColour(255, 0, 0);
const QColor kTextColour(0, 0, 128);
// The position readout: black on a white plate (21:1), whatever band or line lies beneath it.
const QColor kReadoutPlate(255, 255, 255);
const QColor kReadoutText(0, 0, 0);
const QColor kReadoutEdge(64, 64, 64);
// Room around the readout's text inside its plate.
constexpr int kReadoutPadding = 3;

bool SameMarks(const timeline::BarMarks& a, const timeline::BarMarks& b) {
    return a.startFrame == b.startFrame && a.endFrame == b.endFrame && a.curFrame == b.curFrame &&
           a.maxFrame == b.maxFrame;
}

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
    if (!m_text.empty()) {
        m_notice.clear();
    }
}

void BarCtrl::SetNotice(std::string text) {
    m_notice = std::move(text);
    m_noticeMarks = Marks();
}

std::optional<std::string> BarCtrl::Notice() const {
    if (m_notice.empty() || !m_text.empty() || !SameMarks(m_noticeMarks, Marks())) {
        return std::nullopt;
    }
    return m_notice;
}

QString BarCtrl::PositionReadout() const {
    const int frame = m_curFrame;
    const std::optional<double> seconds = m_frameTime ? m_frameTime(frame) : std::nullopt;
    if (!seconds) {
        return QString::number(frame);
    }
    return QStringLiteral("%1  %2").arg(frame).arg(
        QString::fromStdString(timeline::TimeCodeText(*seconds)));
}

QRect BarCtrl::ReadoutPlate() const {
    const QFontMetrics metrics(font());
    const int w = contentsRect().width();
    const int h = contentsRect().height();
    const int plateWidth = metrics.horizontalAdvance(PositionReadout()) + 2 * kReadoutPadding;
    const int plateHeight = std::min(h, metrics.height() + 1);
    QRect plate(w - plateWidth, h - plateHeight, plateWidth, plateHeight);
    // The line covers the columns x - 1 and x.
    const timeline::BarLayout layout = timeline::LayOutBar(Marks(), w);
    if (layout.hasRange && layout.positionX >= plate.left()) {
        plate.moveLeft(0);
    }
    return plate;
}

void BarCtrl::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    update();
}

void BarCtrl::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    update();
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
    // The surface has the screen's own pixels, so that texts are sharp at every scale.
    const qreal ratio = devicePixelRatioF();
    const QSize pixels(static_cast<int>(std::ceil(client.width() * ratio)),
                       static_cast<int>(std::ceil(client.height() * ratio)));
    if (m_pMemBitmap != nullptr &&
        (m_pMemBitmap->size() != pixels || m_pMemBitmap->devicePixelRatio() != ratio)) {
        ReleaseSurface();
    }
    if (m_pMemBitmap == nullptr && !client.isEmpty()) {
        m_pMemBitmap = std::make_unique<QImage>(pixels, QImage::Format_RGB32);
        m_pMemBitmap->setDevicePixelRatio(ratio);
    }
    QPainter painter(this);
    FillControlBorder(painter, *this);
    if (m_pMemBitmap != nullptr) {
        PaintSurface(*m_pMemBitmap);
        painter.drawImage(client.topLeft(), *m_pMemBitmap);
    }
}

void BarCtrl::PaintSurface(QImage& surface) const {
    const QRect area = contentsRect().translated(-contentsRect().topLeft());
    const int w = area.width();
    const int h = area.height();
    QPainter painter(&surface);
    painter.fillRect(area, kBackgroundColour);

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

    // The keyboard's focus: a dotted ring inside the border, as the buttons show theirs;
    // the readout's plate covers it.
    if (hasFocus()) {
        QPen ring(kReadoutText, 1, Qt::DotLine);
        painter.setPen(ring);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(area.adjusted(1, 1, -2, -2));
    }

    // The readout sits on a plate of its own at the right end, or at the left end while the
    // position line would run under it: the line never crosses its digits.
    const QString readout = PositionReadout();
    const QRect plate = ReadoutPlate();
    const int plateWidth = plate.width();
    painter.fillRect(plate, kReadoutEdge);
    painter.fillRect(plate.adjusted(1, 1, plate.left() == 0 ? -1 : 0, 0), kReadoutPlate);
    painter.setPen(kReadoutText);
    drawAnchored(QPoint(plate.right() + 1 - kReadoutPadding, h), TextAnchor::RightBottom, readout);

    painter.setPen(kTextColour);
    const int centre = w / 2;
    // The texts in the middle keep clear of the readout.
    const int room = std::max(0, w - 2 * (plateWidth + kReadoutPadding));
    const auto elided = [&](const std::string& text) {
        return metrics.elidedText(QString::fromStdString(text), Qt::ElideMiddle, room);
    };
    drawAnchored(QPoint(centre, h), TextAnchor::CenterBottom, elided(m_text));
    if (const auto notice = Notice()) {
        drawAnchored(QPoint(centre, h), TextAnchor::CenterBottom, elided(*notice));
    } else if (const auto estimate = Estimate()) {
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
