// The process-wide objects of the window's program. The layers below the application never name
// them: a run receives what it needs in its job and its lifecycle.
#pragma once

#include <atomic>
#include <string>

// Write the frame of the next save test whatever the interval (single-frame export during a run).
extern std::atomic<bool> g_saveNow;

// The image extension without its dot, from the settings file; "jpg" by default.
extern std::string g_imageExt;

// The number of image writers of a run; 0 (the default) gives one per core.
extern std::atomic<int> g_imageWriters;
