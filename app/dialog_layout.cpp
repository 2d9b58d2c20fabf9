// The main dialog's layout table, in client pixels.
#include "app/dialog_layout.h"

#include <QWidget>

#include "app/stillpick_dlg.h"
#include "res/resource.h"

std::vector<ControlPlacement> MainDialogLayout(int W, int H) {
    return {
        {IDC_VIEW, QRect(2, 94, W - 4, H - 170), true},
        {IDC_EXPORT_ONE_FRAME, QRect(12, H - 38, 89, 28), false},
        {IDC_START_EXPORT, QRect(106, H - 38, 326, 28), false},
        {IDC_ABORT_EXPORT, QRect(438, H - 38, 64, 28), false},
        {IDC_OPEN_OUTPUT_FOLDER, QRect(528, H - 38, 192, 28), false},
        {IDOK, QRect(783, H - 38, 86, 28), false},
        {IDC_BAR, QRect(164, H - 69, W - 175, 25), false},
        {IDC_STEP_BACK, QRect(13, H - 69, 27, 25), false},
        {IDC_FRAME_BACK, QRect(43, H - 69, 27, 25), false},
        {IDC_FRAME_FORWARD, QRect(97, H - 69, 27, 25), false},
        {IDC_STEP_FORWARD, QRect(129, H - 69, 27, 25), false},
        {IDC_MOVIE_PATH, QRect(131, 12, W - 192, 22), false},
        {IDC_OUTPUT_FOLDER, QRect(131, 40, W - 192, 22), false},
        {IDC_BROWSE_MOVIE, QRect(W - 56, 12, 43, 22), false},
        {IDC_BROWSE_OUTPUT_FOLDER, QRect(W - 56, 40, 43, 22), false},
    };
}

void CStillpickDlg::OnSize(int, int) {
    // The client rectangle as it is now, not the size the event carried.
    const QRect client = rect();
    if (GetDlgItem(IDC_VIEW) == nullptr) {
        return;
    }
    for (const ControlPlacement& placement : MainDialogLayout(client.width(), client.height())) {
        MoveDlgItem(placement.id, placement.rect, placement.repaint);
    }
    m_bar.ReleaseSurface();
    update();
}
