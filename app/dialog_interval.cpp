// The interval in frames or seconds.
#include <QCoreApplication>

#include "app/app_globals.h"
#include "app/stillpick_dlg.h"
#include "res/resource.h"
#include "walk/frame_clock.h"
#include "walk/interval_units.h"

namespace {

constexpr const char* kUnitFramesText = QT_TRANSLATE_NOOP("app", "フレーム数");
constexpr const char* kUnitSecondsText = QT_TRANSLATE_NOOP("app", "秒数");

std::string UnitText(const char* text) {
    return QCoreApplication::translate("app", text).toStdString();
}

}  // namespace

int CStillpickDlg::StepFrames() const {
    return IntervalInFrames(m_interval, m_intervalInSeconds, m_fps);
}

std::shared_ptr<const ClockInterval> CStillpickDlg::Clock() const {
    return m_intervalInSeconds ? ClockFor(g_capture.Times(), m_interval) : nullptr;
}

void CStillpickDlg::ShowClock() {
    BarCtrl::KeptCount count;
    if (m_frameChoice.ListsFrames()) {
        // The frames listed from the marks as they stand.
        count = [choice = m_frameChoice](int first, int last) {
            return static_cast<long long>(
                choice.Listed(*g_capture.TimesOrStated(), first, last)->size());
        };
    } else if (std::shared_ptr<const ClockInterval> clock = Clock()) {
        count = [clock](int first, int last) {
            return static_cast<long long>(FramesOnClock(*clock, first, last).size());
        };
    }
    m_bar.SetKeptCount(std::move(count));
    m_bar.update();
}

void CStillpickDlg::ShowInterval() {
    ShowClock();
    m_bar.SetStep(StepFrames());
}

void CStillpickDlg::OnToggleIntervalUnit() {
    m_intervalInSeconds = !m_intervalInSeconds;
    // A field without a number leaves the interval as it was; the conversion goes on.
    UpdateData(true);
    ShowIntervalUnit();
    m_interval = m_intervalInSeconds ? FramesToSeconds(m_interval, m_fps)
                                     : SecondsToFrames(m_interval, m_fps);
    UpdateData(false);
    // The conversion rounds, so the step may have changed: the bar's estimate follows it.
    ShowInterval();
}

void CStillpickDlg::ShowIntervalUnit() {
    SetDlgItemText(IDC_INTERVAL_UNIT,
                   UnitText(m_intervalInSeconds ? kUnitSecondsText : kUnitFramesText));
}

void CStillpickDlg::OnIntervalKillFocus() {
    UpdateData(true);
    ShowInterval();
}
