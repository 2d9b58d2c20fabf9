// The continuous export's worker procedure.
#pragma once

#include "run/run_lifecycle.h"

// The walk with kept frames written as image files, and the frame list after it.
RunOutcome ExportThreadProc(const ExportJob& job, RunWalk& walk);
