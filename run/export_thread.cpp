// The continuous export's worker: the walk with kept frames written as image files.
#include "run/export_thread.h"

#include <chrono>
#include <memory>

#include "images/image_target.h"
#include "source/movie_capture.h"

namespace {

// How often the wait for the frame table looks at the stop request.
constexpr std::chrono::milliseconds kTableWaitSlice{100};

// The frames' times for names and the list: the frame table's, waited for (a stop ends the wait;
// the table of a long movie takes a moment), else the movie's stated rate.
std::shared_ptr<const FrameTimes> TimesForNames(MovieCapture& capture,
                                                const std::atomic<bool>& stop) {
    while (!capture.WaitForFrameTable(kTableWaitSlice)) {
        if (stop) {
            break;
        }
    }
    return capture.TimesOrStated();
}

}  // namespace

RunOutcome ExportThreadProc(const ExportJob& job, RunWalk& walk) {
    RunOutcome outcome;
    ImageFileTarget target(job.folder, job.namePart, job.extension, job.writers, job.encoding);
    target.NameBy(job.names, job.writeFrameList || job.names.UsesTime()
                                 ? TimesForNames(*job.capture, walk.StopRequest())
                                 : nullptr);
    // The walk ends when the last image handed to the writers is on disk; after a stop, at
    // once, the writers dropping what they have not taken.
    const WalkResult result = walk.Walk(target, [&target] { target.Stop(); });
    // After a stop the window no longer waits: the images the writers hold are finished here.
    target.WaitForWriters();
    WalkTarget::Settlement settlement = target.Settled(result.kept);
    outcome.kept = settlement.settled;
    // An image refused at once, or the first the writers could not store.
    outcome.failure = result.failure ? result.failure : std::move(settlement.failure);
    outcome.unreadable = result.unreadable;
    // What is on disk, whatever ended the run.
    if (job.writeFrameList) {
        outcome.listFailure =
            WriteFrameList(FrameListPath(job.folder, job.namePart),
                           WithUnreadable(target.WrittenFrames(), result.unreadable.indices));
    }
    return outcome;
}
