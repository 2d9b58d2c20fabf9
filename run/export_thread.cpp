// The continuous export's worker: the walk with kept frames written as image files.
#include <chrono>
#include <memory>

#include "images/image_target.h"
#include "run/export_job.h"
#include "run/run_lifecycle.h"
#include "source/movie_capture.h"

namespace {

// How often the wait for the frame table looks at the stop request.
constexpr std::chrono::milliseconds kTableWaitSlice{100};

// The frames' times for names and the list: the frame table's, waited for (a stop ends the wait;
// the table of a long movie takes a moment), else the movie's stated rate.
std::shared_ptr<const FrameTimes> TimesForNames(MovieCapture& capture,
                                                const std::atomic<bool>* stop) {
    while (!capture.WaitForFrameTable(kTableWaitSlice)) {
        if (stop != nullptr && *stop) {
            break;
        }
    }
    return capture.TimesOrStated();
}

}  // namespace

void ExportThreadProc(ExportJob* job) {
    const std::unique_ptr<ExportJob> owned(job);
    RunOutcome outcome;
    if (job->capture != nullptr && job->capture->IsOpened()) {
        ImageFileTarget target(job->folder, job->namePart, job->extension, job->writers,
                               job->encoding);
        // The movie's tags, read once for the run; the capture time needs the frames' times.
        const std::shared_ptr<const MovieTags> tags = job->capture->Tags();
        target.TagBy(tags);
        target.NameBy(job->names, job->writeFrameList || job->names.UsesTime() ||
                                          TagsNeedFrameTimes(*tags, job->encoding.metadata)
                                      ? TimesForNames(*job->capture, job->flags.stop)
                                      : nullptr);
        // The walk ends when the last image handed to the writers is on disk; after a stop, at
        // once, the writers dropping what they have not taken.
        const WalkResult result = job->run->Walk(*job, target, [&target] { target.Stop(); });
        // After a stop the window no longer waits: the images the writers hold are finished here.
        target.WaitForWriters();
        WalkTarget::Settlement settlement = target.Settled(result.kept);
        outcome.kept = settlement.settled;
        // An image refused at once, or the first the writers could not store.
        outcome.failure = result.failure ? result.failure : std::move(settlement.failure);
        outcome.unreadable = result.unreadable;
        // What is on disk, whatever ended the run.
        if (job->writeFrameList) {
            outcome.listFailure =
                WriteFrameList(FrameListPath(job->folder, job->namePart),
                               WithUnreadable(target.WrittenFrames(), result.unreadable.indices));
        }
    }
    job->run->End(std::move(outcome));
}
