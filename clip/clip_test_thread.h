// The clip test's worker procedure.
#pragma once

#include "run/run_lifecycle.h"

// Walks the job's range and appends the kept frames to one movie clip.
RunOutcome ClipTestThreadProc(const ExportJob& job, RunWalk& walk);
