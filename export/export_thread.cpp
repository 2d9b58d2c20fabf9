// The continuous export's worker: the walk with kept frames written as image files.
#include <memory>

#include "export/export_job.h"
#include "export/image_target.h"
#include "export/run_lifecycle.h"
#include "source/movie_capture.h"

void ExportThreadProc(ExportJob* job) {
    const std::unique_ptr<ExportJob> owned(job);
    RunOutcome outcome;
    if (g_capture.IsOpened()) {
        ImageFileTarget target(job->folder, job->namePart);
        outcome.kept = job->run->Walk(*job, target).kept;
        outcome.failure = target.Failure();
    }
    job->run->End(std::move(outcome));
}
