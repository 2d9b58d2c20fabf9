// The continuous export's worker: the walk with kept frames written as image files.
#include <memory>

#include "images/image_target.h"
#include "run/capture_globals.h"
#include "run/export_job.h"
#include "run/run_lifecycle.h"

void ExportThreadProc(ExportJob* job) {
    const std::unique_ptr<ExportJob> owned(job);
    RunOutcome outcome;
    if (job->capture != nullptr && job->capture->IsOpened()) {
        ImageFileTarget target(job->folder, job->namePart, job->extension, job->writers);
        // The walk ends only when the last image handed to the writers is on disk.
        WalkResult result = job->run->Walk(*job, target);
        outcome.kept = result.kept;
        outcome.failure = std::move(result.failure);
    }
    job->run->End(std::move(outcome));
}
