// Waiting for the dialog's events.
#include "tests/support/dialog_waits.h"

#include <QTest>

#include "app/app_globals.h"
#include "app/stillpick_dlg.h"
#include "tests/support/event_wait.h"

namespace testing_support {

bool WaitForFrameCount(CStillpickDlg& dialog) {
    if (!g_capture.WaitForFrameTable(kEventWait)) {
        return false;
    }
    // The scan posts the count to the dialog once it has ended; a count that did not change
    // (or a table found unusable) leaves the bar as it is.
    return QTest::qWaitFor([&] { return dialog.m_bar.m_maxFrame == g_capture.FrameCount() - 1; },
                           kEventWaitMs);
}

bool WaitForPreview(CStillpickDlg& dialog) {
    return QTest::qWaitFor([&] { return dialog.PreviewSettled(); }, kEventWaitMs);
}

}  // namespace testing_support
