// The save request of a run.
#include "run/export_job.h"

std::atomic<bool> g_saveNow{false};
