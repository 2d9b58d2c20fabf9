// The interval in frames or seconds.
#include <QCoreApplication>

#include "app/stillpick_dlg.h"
#include "res/resource.h"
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

void CStillpickDlg::OnToggleIntervalUnit() {
    m_intervalInSeconds = !m_intervalInSeconds;
    // A field without a number leaves the interval as it was; the conversion goes on.
    UpdateData(true);
    ShowIntervalUnit();
    m_interval = m_intervalInSeconds ? FramesToSeconds(m_interval, m_fps)
                                     : SecondsToFrames(m_interval, m_fps);
    UpdateData(false);
    // The conversion rounds, so the step may have changed: the bar's estimate follows it.
    m_bar.SetStep(StepFrames());
}

void CStillpickDlg::ShowIntervalUnit() {
    SetDlgItemText(IDC_INTERVAL_UNIT,
                   UnitText(m_intervalInSeconds ? kUnitSecondsText : kUnitFramesText));
}

void CStillpickDlg::OnIntervalKillFocus() {
    UpdateData(true);
    m_bar.SetStep(StepFrames());
}
