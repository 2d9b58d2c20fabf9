// One worker thread beside the user-interface thread, and events posted from it.
#pragma once

#include <QEvent>
#include <functional>
#include <thread>

class QObject;

namespace platform {

class WorkerThread {
public:
    WorkerThread() = default;
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;
    ~WorkerThread();

    // Starts the procedure at once; an earlier, finished procedure is joined first.
    void Start(std::function<void()> procedure);
    // Waits until the procedure has returned. Does nothing when none was started.
    void Join();
    bool IsStarted() const { return m_thread.joinable(); }

private:
    std::thread m_thread;
};

// Posts an event of the given type to a receiver on the user-interface thread; callable from
// any thread, never waits.
void PostEvent(QObject* receiver, QEvent::Type type);
// Called first by the receiver of such an event. The hand-over happens under a lock inside
// Qt's event queue that ThreadSanitizer cannot see; this makes it visible.
void ReceivePostedEvent();

}  // namespace platform
