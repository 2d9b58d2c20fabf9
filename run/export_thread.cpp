// The continuous export's worker: the walk with kept frames written as image files.
#include <memory>

#include "images/image_target.h"
#include "run/export_job.h"
#include "run/run_lifecycle.h"
#include "source/movie_capture.h"

void ExportThreadProc(ExportJob* job) {
    const std::unique_ptr<ExportJob> owned(job);
    RunOutcome outcome;
    if (job->capture != nullptr && job->capture->IsOpened()) {
        ImageFileTarget target(job->folder, job->namePart, job->extension, job->writers);
        // The walk ends when the last image handed to the writers is on disk; after a stop, at
        // once, the writers dropping what they have not taken.
        const WalkResult result = job->run->Walk(*job, target, [&target] { target.Stop(); });
        // After a stop the window no longer waits: the images the writers hold are finished here.
        target.WaitForWriters();
        WalkTarget::Settlement settlement = target.Settled(result.kept);
        outcome.kept = settlement.settled;
        // An image refused at once, or the first the writers could not store.
        outcome.failure = result.failure ? result.failure : std::move(settlement.failure);
    }
    job->run->End(std::move(outcome));
}
