// Waiting in a benchmark as the program waits: on the event loop, until a condition holds.
#pragma once

#include <QEventLoop>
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

}  // namespace bench
