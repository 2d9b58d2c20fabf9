// Waits for events: a marker through the event queue, the end of a frame table scan and the
// dialog's handling of it.
#include "tests/support/event_wait.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTest>

#include "app/stillpick_dlg.h"
#include "source/movie_capture.h"

namespace testing_support {

namespace {

class Marker final : public QObject {
public:
    bool arrived = false;

protected:
    void customEvent(QEvent*) override { arrived = true; }
};

const QEvent::Type kMarkerEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

}  // namespace

bool HandleEventsPostedSoFar() {
    // Destroyed with the marker when it never came: Qt drops an object's pending events.
    Marker marker;
    QCoreApplication::postEvent(&marker, new QEvent(kMarkerEvent));
    return QTest::qWaitFor([&] { return marker.arrived; }, kEventWaitMs);
}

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
