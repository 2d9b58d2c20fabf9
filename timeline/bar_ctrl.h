// The timeline bar: the movie's length, the marked range, the position line, the progress text
// or the output-count estimate; dragging the marks and the line.
#pragma once

#include <QImage>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "frame/preview_request.h"
#include "timeline/bar_geometry.h"
#include "view/right_click_menu.h"

class BarCtrl : public QWidget {
    Q_OBJECT

public:
    enum DragMode {
        DragNone = timeline::DragNone,
        DragStart = timeline::DragStart,
        DragEnd = timeline::DragEnd,
        DragPosition = timeline::DragPosition,
    };

    explicit BarCtrl(QWidget* parent = nullptr);
    ~BarCtrl() override;

    // Sets the marks and the last frame, and the position to the start mark; no repaint.
    void SetRange(int start, int end, int max);
    // The step of the output-count estimate; repaints the bar.
    void SetStep(int frames);
    // How many images a run from frame `first` to `last` (in order) writes, where that is not
    // every step-th frame (seconds on the clock of a movie whose frames are not evenly spaced);
    // empty: by the step. The estimate follows it from the next repaint.
    using KeptCount = std::function<long long(int first, int last)>;
    void SetKeptCount(KeptCount count) { m_keptCount = std::move(count); }
    // The status text (empty: none); the caller repaints.
    void SetText(std::string text);
    // A notice shown in place of the estimate (what a run or a single frame wrote) until the
    // position line or a mark moves, or another notice or a status text replaces it; the caller
    // repaints.
    void SetNotice(std::string text);
    // The notice on show, if any.
    std::optional<std::string> Notice() const;
    // The time of a frame from the movie's first, for the position readout; none: the readout
    // shows the frame number alone.
    using FrameTime = std::function<std::optional<double>(int frame)>;
    void SetFrameTime(FrameTime time) { m_frameTime = std::move(time); }
    // The position readout: the frame number, and its time code where the time is known.
    QString PositionReadout() const;
    // Where the readout's plate lies in the client area: at the right end, or at the left end
    // while the position line would run under it.
    QRect ReadoutPlate() const;
    // Client x of a frame, measured over the client width (inside the border).
    int FrameToX(int frame) const;
    // Frame at a client x, measured over the outer width (border included); not clamped.
    int XToFrame(int x) const;
    // Moves the position by delta within 0 … m_maxFrame, repaints and asks for the frame there as
    // a step.
    int StepPosition(int delta);
    // Asks for the exact frame at the position; nothing while a run is active.
    void ShowCurrentFrame();
    // Drops the off-screen surface; the next paint makes one of the size of that moment.
    void ReleaseSurface();
    // The drag target of a press x pixels from the left edge.
    int HitTest(double x) const;
    // The output-count estimate the bar shows, none while it shows a status text.
    std::optional<std::string> Estimate() const;
    // A frame is to be shown once the dragged position line has rested.
    bool FrameShowPending() const { return m_restTimer.isActive(); }

    // Where the frames at the position are asked for: while the line is dragged the keyframe
    // before it, once it rests or is let go the exact frame; a step says so. Never waits for the
    // frame.
    using FrameRequest =
        std::function<void(int position, PreviewPrecision precision, PreviewMove move)>;
    // `runActive` says true while a run is active: its worker alone then feeds the view, and
    // nothing is asked. Empty: never.
    void SetFrameRequest(FrameRequest request, std::function<bool()> runActive) {
        m_request = std::move(request);
        m_runActive = std::move(runActive);
    }
    // Moves the start mark, as a drag does (StartMarkMoved); the caller repaints.
    void SetStartMark(int frame);

    // The bar's own state, on the user-interface thread alone: a run hears of a start mark moved
    // by StartMarkMoved, and the window sets the position from the run's progress.
    int m_startFrame = 0;
    int m_endFrame = 0;
    int m_maxFrame = 0;
    int m_curFrame = 0;
    int m_dragMode = DragNone;
    int m_stepFrames = 0;
    std::string m_text;

signals:
    // The user moved the start mark (dragged it, or SetStartMark).
    void StartMarkMoved(int frame);

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    timeline::BarMarks Marks() const;
    int ClientWidth() const { return contentsRect().width(); }
    void PaintSurface(QImage& surface) const;
    // The sizing cursor within reach of a mark, the arrow elsewhere; x from the outer edge.
    void UpdateCursor(int outerX);
    void RequestFrame(PreviewPrecision precision, PreviewMove move = PreviewMove::Jump);

    // The off-screen surface, made at a paint when there is none of the client size.
    std::unique_ptr<QImage> m_pMemBitmap;
    // Shows the frame once the dragged position line has rested for 100 ms.
    QTimer m_restTimer;
    FrameRequest m_request;
    std::function<bool()> m_runActive;
    RightClickMenu m_rightClick;
    KeptCount m_keptCount;
    FrameTime m_frameTime;
    std::string m_notice;
    // The marks and position when the notice was set: it stands while they stay.
    timeline::BarMarks m_noticeMarks;
};
