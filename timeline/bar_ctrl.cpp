// Timeline bar painting, mapping and mouse handling.
#include "timeline/bar_ctrl.h"

#include <QPainter>

#include "source/movie_capture.h"
#include "view/cv_wrapper.h"

BarCtrl::BarCtrl(QWidget* parent) : QWidget(parent) { SetRange(0, 0, 0); }

BarCtrl::~BarCtrl() = default;

void BarCtrl::SetRange(int start, int end, int max) {
    m_startFrame = start;
    m_endFrame = end;
    m_maxFrame = max;
    m_curFrame = m_startFrame.load();
}

void BarCtrl::SetStep(int frames) {
    m_stepFrames = frames;
    if (parentWidget() != nullptr) {
        update();
    }
}

void BarCtrl::SetText(std::string text) { m_text = std::move(text); }

int BarCtrl::FrameToX(int frame) const {
    if (m_maxFrame == 0) {
        return 0;
    }
    return static_cast<int>(static_cast<double>(frame) / m_maxFrame * contentsRect().width());
}

int BarCtrl::XToFrame(int x) const {
    return static_cast<int>(static_cast<double>(x) / width() * m_maxFrame);
}

int BarCtrl::StepPosition(int delta) {
    int v = m_curFrame + delta;
    if (v < 0) v = 0;
    if (v > m_maxFrame) v = m_maxFrame;
    m_curFrame = v;
    update();
    ShowCurrentFrame();
    return v;
}

void BarCtrl::ShowCurrentFrame() {
    if (g_exporting) {
        return;
    }
    cv::Mat frame;
    g_capture.SeekFrame(m_curFrame);
    g_capture.Read(frame);
    if (m_view != nullptr) {
        m_view->SetImage(&frame);
    }
}

void BarCtrl::ReleaseSurface() {}

int BarCtrl::HitTest(double) const { return DragNone; }

void BarCtrl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(120, 120, 120));
}
