// The continuous export's worker: the walk with kept frames written as image files.
#include <memory>

#include "images/image_target.h"
#include "run/export_job.h"
#include "run/run_lifecycle.h"
#include "source/movie_capture.h"

void ExportThreadProc(ExportJob* job) {
    const std::unique_ptr<ExportJob> owned(job);
    RunOutcome outcome;
    if (g_capture.IsOpened()) {
        ImageFileTarget target(job->folder, job->namePart);
        // The walk ends when the last image handed to the writers is on disk; after a stop, at
        // once, the writers dropping what they have not taken.
        job->run->Walk(*job, target, [&target] { target.Stop(); });
        // After a stop the window no longer waits: the images the writers hold are finished here.
        target.WaitForWriters();
        outcome.kept = target.Written();
        outcome.failure = target.Failure();
    }
    job->run->End(std::move(outcome));
}
