// The clip test's worker: the walk with kept frames appended to one movie clip.
#include "clip/clip_test_thread.h"

#include "clip/clip_writer.h"
#include "source/movie_capture.h"

RunOutcome ClipTestThreadProc(const ExportJob& job, RunWalk& walk) {
    RunOutcome outcome;
    const MovieCapture& capture = *job.capture;
    ClipTarget clip(ClipPath(job.folder, job.namePart), capture.Fps(),
                    cv::Size(capture.FrameWidth(), capture.FrameHeight()));
    const WalkResult result = walk.Walk(clip);
    outcome.kept = result.kept;
    // The empty frame that ended the walk, and any the movie counts after its readable end: told
    // at the run's end, as the export tells them.
    outcome.unreadable = result.unreadable;
    return outcome;
}
