// The continuous export's worker: the image export with the run's walk.
#include "run/export_thread.h"

#include "images/image_export.h"

RunOutcome ExportThreadProc(const ExportJob& job, RunWalk& walk) {
    const ImageExport images{job.folder,  job.namePart, job.extension,     job.encoding,
                             job.writers, job.names,    job.writeFrameList};
    ImageExportOutcome exported =
        ExportImages(images, *job.capture, walk.StopRequest(), [&walk](ImageFileTarget& target) {
            // A stop tells writers waiting for room at once.
            return walk.Walk(target, [&target] { target.Stop(); });
        });
    RunOutcome outcome;
    outcome.kept = exported.written;
    outcome.failure = std::move(exported.failure);
    outcome.listFailure = std::move(exported.listFailure);
    outcome.unreadable = std::move(exported.walk.unreadable);
    return outcome;
}
