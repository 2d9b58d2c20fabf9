// Waits for events: a marker through the event queue, the end of a frame table scan and the
// dialog's handling of it.
#include "tests/support/event_wait.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QTest>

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

ModalAnswer::ModalAnswer(std::function<bool(QWidget* modal)> answer)
    : m_answer(std::move(answer)), m_deadline(kEventWaitMs) {
    m_timer.setInterval(20);
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
        if (m_answer(QApplication::activeModalWidget())) {
            m_timer.stop();
        } else if (m_deadline.hasExpired()) {
            m_timer.stop();
            if (QWidget* modal = QApplication::activeModalWidget()) {
                modal->close();
            }
        }
    });
    m_timer.start();
}

bool HandleEventsPostedSoFar() {
    // Destroyed with the marker when it never came: Qt drops an object's pending events.
    Marker marker;
    QCoreApplication::postEvent(&marker, new QEvent(kMarkerEvent));
    return QTest::qWaitFor([&] { return marker.arrived; }, kEventWaitMs);
}

}  // namespace testing_support
