// The frame buttons and the popup menu's range commands.
#include <climits>

#include "app/stillpick_dlg.h"
#include "walk/frame_clock.h"

void CStillpickDlg::OnStepBack() {
    // A field without a number keeps the previous interval; the move goes on.
    UpdateData(true);
    ShowInterval();
    if (const std::shared_ptr<const ClockInterval> clock = Clock()) {
        m_bar.StepPosition(StepOnClock(*clock, m_bar.m_curFrame, -1) - m_bar.m_curFrame);
        return;
    }
    const int step = StepFrames();
    // The smallest int has no negative; one frame less makes no difference after the clamp.
    m_bar.StepPosition(step == INT_MIN ? INT_MAX : -step);
}

void CStillpickDlg::OnFrameBack() {
    m_bar.StepPosition(-1);
}

void CStillpickDlg::OnFrameForward() {
    m_bar.StepPosition(1);
}

void CStillpickDlg::OnStepForward() {
    UpdateData(true);
    ShowInterval();
    if (const std::shared_ptr<const ClockInterval> clock = Clock()) {
        m_bar.StepPosition(StepOnClock(*clock, m_bar.m_curFrame, 1) - m_bar.m_curFrame);
        return;
    }
    const int step = StepFrames();
    m_bar.StepPosition(step);
}

// The marks are taken as they are: an export puts them in order when it starts.
void CStillpickDlg::OnStartHere() {
    m_bar.SetStartMark(m_bar.m_curFrame);
    m_bar.update();
}

void CStillpickDlg::OnEndHere() {
    m_bar.m_endFrame = m_bar.m_curFrame;
    m_bar.update();
}

void CStillpickDlg::OnGoToStart() {
    m_bar.m_curFrame = m_bar.m_startFrame;
    m_bar.update();
    m_bar.ShowCurrentFrame();
}

void CStillpickDlg::OnGoToEnd() {
    m_bar.m_curFrame = m_bar.m_endFrame;
    m_bar.update();
    m_bar.ShowCurrentFrame();
}
