// Definitions of the process-wide objects.
#include "app/app_globals.h"

std::atomic<bool> g_saveNow{false};
std::string g_imageExt = "jpg";
std::atomic<int> g_imageWriters{0};
