// The window program's process-wide objects: the capture of the movie on show and the flag of an
// active run. The layers below never name them; they get what they need handed in.
#pragma once

#include <atomic>

#include "source/movie_capture.h"

// The one capture of the window, opened and released only when a movie is opened.
extern MovieCapture g_capture;
// A run is active: its worker alone uses g_capture, and the user-interface thread leaves it alone.
extern std::atomic<bool> g_exporting;
