// Waiting in a benchmark as the program waits: on the event loop, until a condition holds.
#pragma once

#include <QEvent>
#include <QEventLoop>
#include <QObject>
#include <QTimer>
#include <chrono>
#include <functional>

namespace bench {

// Runs the event loop until `done` holds, looking every `poll`: a short poll times a short run
// finely, a long one costs the user-interface thread next to nothing.
inline void RunEventsUntil(const std::function<bool()>& done,
                           std::chrono::milliseconds poll = std::chrono::milliseconds(20)) {
    QEventLoop loop;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (done()) {
            loop.quit();
        }
    });
    timer.start(poll);
    if (!done()) {
        loop.exec();
    }
}

// Runs the event loop until `done` holds, looking each time `receiver` has handled an event of
// `type` and, should none come, every `poll`. Unlike a short poll the wait wakes the
// user-interface thread only when there is something to look at, as the program's own event
// loop does: a timed run pays for no wake-ups of the benchmark, which on a busy machine take
// their time from the decoder as the window's own do.
inline void RunEventsUntilEvent(QObject* receiver, QEvent::Type type,
                                const std::function<bool()>& done,
                                std::chrono::milliseconds poll = std::chrono::seconds(1)) {
    QEventLoop loop;
    const auto look = [&] {
        if (done()) {
            loop.quit();
        }
    };
    class Watch final : public QObject {
    public:
        Watch(QEvent::Type type, std::function<void()> seen) : m_type(type), m_seen(seen) {}
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == m_type) {
                // After the receiver has handled it.
                QTimer::singleShot(0, this, m_seen);
            }
            return false;
        }

    private:
        QEvent::Type m_type;
        std::function<void()> m_seen;
    } watch(type, look);
    receiver->installEventFilter(&watch);
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, look);
    timer.start(poll);
    if (!done()) {
        loop.exec();
    }
    receiver->removeEventFilter(&watch);
}

}  // namespace bench
