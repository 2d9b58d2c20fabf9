// The clip test's worker: the walk with kept frames appended to one movie clip.
#include <memory>

#include "clip/clip_test_thread.h"
#include "clip/clip_writer.h"
#include "run/export_job.h"
#include "run/run_lifecycle.h"
#include "source/movie_capture.h"

void ClipTestThreadProc(ExportJob* job) {
    const std::unique_ptr<ExportJob> owned(job);
    RunOutcome outcome;
    const MovieCapture* capture = job->capture;
    if (capture != nullptr && capture->IsOpened()) {
        ClipTarget clip(ClipPath(job->folder, job->namePart), capture->Fps(),
                        cv::Size(capture->FrameWidth(), capture->FrameHeight()));
        const WalkResult result = job->run->Walk(*job, clip);
        outcome.kept = result.kept;
        // The empty frame that ended the walk, and any the movie counts after its readable end:
        // told at the run's end, as the export tells them.
        outcome.unreadable = result.unreadable;
    }
    job->run->End(std::move(outcome));
}
