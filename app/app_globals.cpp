// Definitions of the window program's process-wide objects.
#include "app/app_globals.h"

MovieCapture g_capture;
std::atomic<bool> g_exporting{false};
std::atomic<bool> g_saveNow{false};
std::string g_imageExt = "jpg";
std::atomic<int> g_imageWriters{0};
