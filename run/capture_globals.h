// The window program's capture and run flag, as the run workers still reach them; defined in
// app/app_globals.cpp. A run's job is to carry its capture instead, and this header then goes.
#pragma once

#include <atomic>

#include "source/movie_capture.h"

extern MovieCapture g_capture;
extern std::atomic<bool> g_exporting;
