// The window program's process-wide objects.
#include "app/app_globals.h"

MovieCapture g_capture;
std::atomic<bool> g_exporting{false};
