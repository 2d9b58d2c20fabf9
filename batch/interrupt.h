// Ctrl-C and termination requests during a batch: the handler only sets a flag, which every
// movie's walk reads as its stop request.
#pragma once

#include <atomic>

// The flag set by SIGINT or SIGTERM once CatchInterrupts has run.
std::atomic<bool>& InterruptRequested();
// The signal that set it (0 while none has).
int InterruptSignal();

// Installs the handlers, first thing in main. Each catches its signal once: the second ends
// the program as it would without the handler.
void CatchInterrupts();
// Gives SIGINT and SIGTERM their default action again; a signal caught before is raised anew,
// so that it ends the program as it would have without the handlers.
void ReleaseInterrupts();
