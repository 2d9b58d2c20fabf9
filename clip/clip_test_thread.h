// The clip test's worker procedure.
#pragma once

#include "run/export_job.h"

// Walks the job's range and appends the kept frames to one movie clip; it owns the job.
void ClipTestThreadProc(ExportJob* job);
