// The timeline bar: the movie's length, the marked range, the position line, the progress text
// or the output-count estimate; dragging the marks and the line.
#pragma once

#include <QPixmap>
#include <QTimer>
#include <QWidget>
#include <atomic>
#include <memory>
#include <string>

class CvWrapper;

class BarCtrl : public QWidget {
    Q_OBJECT

public:
    enum DragMode { DragNone = -1, DragStart = 0, DragEnd = 1, DragPosition = 2 };

    explicit BarCtrl(QWidget* parent = nullptr);
    ~BarCtrl() override;

    void SetRange(int start, int end, int max);
    void SetStep(int frames);
    void SetText(std::string text);
    int FrameToX(int frame) const;
    int XToFrame(int x) const;
    int StepPosition(int delta);
    void ShowCurrentFrame();
    void ReleaseSurface();
    int HitTest(double x) const;

    // The view that shows the frame at the position line.
    void SetFrameView(CvWrapper* view) { m_view = view; }

    // Read and written by the run's worker too.
    std::atomic<int> m_startFrame{0};
    int m_endFrame = 0;
    int m_maxFrame = 0;
    std::atomic<int> m_curFrame{0};
    int m_dragMode = DragNone;
    int m_stepFrames = 0;
    std::string m_text;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CvWrapper* m_view = nullptr;
};
