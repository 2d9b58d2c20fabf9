// Ctrl-C and termination requests during a batch: the handler only sets a flag, which every
// movie's walk reads as its stop request.
#pragma once

#include <atomic>

// The flag set by SIGINT or SIGTERM once CatchInterrupts has run.
std::atomic<bool>& InterruptRequested();
// The signal that set it (0 while none has).
int InterruptSignal();

// Installs the handlers.
void CatchInterrupts();
