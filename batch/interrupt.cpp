// Signal handlers that only set flags.
#include "batch/interrupt.h"

#include <csignal>

namespace {

std::atomic<bool> g_interrupted{false};
std::atomic<int> g_signal{0};

static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free,
              "a signal handler may only store into lock-free atomics");

extern "C" void OnInterrupt(int signal) {
    g_signal = signal;
    g_interrupted = true;
}

}  // namespace

std::atomic<bool>& InterruptRequested() {
    return g_interrupted;
}

int InterruptSignal() {
    return g_signal;
}

void CatchInterrupts() {
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    // Restart interrupted reads and writes: the walk ends by its flag, not by a failed call.
    // The first signal asks for the stop; the handler is then gone, so a second one ends the
    // program at once, whatever it waits for.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

void ReleaseInterrupts() {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    if (const int caught = g_signal.exchange(0); caught != 0) {
        std::raise(caught);
    }
}
