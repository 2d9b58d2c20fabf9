// The save request of a run.
#include "export/export_job.h"

std::atomic<bool> g_saveNow{false};
