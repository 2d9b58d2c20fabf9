// Definitions of the window program's process-wide objects.
#include "app/app_globals.h"

MovieCapture g_capture;
// After the capture, which its worker uses: made after it and gone before it.
RunLifecycle g_run;
std::atomic<bool>& g_exporting = g_run.ExportingFlag();
std::atomic<bool>& g_saveNow = g_run.SaveNowFlag();
std::string g_imageExt = "jpg";
std::atomic<int> g_imageWriters{0};
