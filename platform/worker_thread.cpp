// Worker thread start and join, and posted events.
#include "platform/worker_thread.h"

#include <QCoreApplication>
#include <atomic>
#include <utility>

#include <pthread.h>

namespace platform {

WorkerThread::~WorkerThread() {
    Join();
}

void WorkerThread::Start(std::function<void()> procedure) {
    Join();
    m_thread = std::thread([procedure = std::move(procedure)] {
        // Named so that per-thread tools (top -H, /proc) tell the run from the decoder's threads.
        pthread_setname_np(pthread_self(), "stillpick-run");
        procedure();
    });
}

void WorkerThread::Join() {
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

namespace {

// Every post is a release on this counter and every receipt an acquire of it.
std::atomic<unsigned> g_postedEvents{0};

}  // namespace

void PostEvent(QObject* receiver, QEvent::Type type) {
    auto* event = new QEvent(type);
    g_postedEvents.fetch_add(1, std::memory_order_release);
    QCoreApplication::postEvent(receiver, event);
}

void ReceivePostedEvent() {
    g_postedEvents.load(std::memory_order_acquire);
}

}  // namespace platform
