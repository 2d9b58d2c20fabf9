// Worker thread start and join, and posted events.
#include "platform/worker_thread.h"

#include <QCoreApplication>
#include <utility>

namespace platform {

WorkerThread::~WorkerThread() {
    Join();
}

void WorkerThread::Start(std::function<void()> procedure) {
    Join();
    m_thread = std::thread(std::move(procedure));
}

void WorkerThread::Join() {
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

void PostEvent(QObject* receiver, QEvent::Type type) {
    QCoreApplication::postEvent(receiver, new QEvent(type));
}

}  // namespace platform
