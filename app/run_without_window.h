// The command line's actions that need no window: usage, version and the batch export.
#pragma once

#include "batch/command_line.h"

// Carries out the action and returns the process's exit status. Needs a QCoreApplication.
int RunWithoutWindow(const CommandLine& commandLine);
