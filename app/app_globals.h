// The window program's process-wide objects. The layers below the application never name them:
// a run receives what it needs in its job, the bar its capture and a way to ask whether a run is
// active.
#pragma once

#include <atomic>
#include <string>

#include "run/run_lifecycle.h"
#include "source/movie_capture.h"

// The one capture of the window, opened and released only when a movie is opened.
extern MovieCapture g_capture;
// The window's run (the continuous export or the clip test): its worker and everything the
// worker shares with the window.
extern RunLifecycle g_run;

// Views of the run's state, by the names the window's code gives them:
// a run is active: its worker alone uses g_capture, and the user-interface thread leaves it alone;
extern std::atomic<bool>& g_exporting;
// write the frame of the next save test whatever the interval (single-frame export during a run).
extern std::atomic<bool>& g_saveNow;

// The image extension without its dot, from the settings file; "jpg" by default.
extern std::string g_imageExt;

// The number of image writers of a run; 0 (the default) gives one per core.
extern std::atomic<int> g_imageWriters;
