// The continuous export's worker: the walk with kept frames written as image files.
#include <memory>

#include "export/export_job.h"
#include "export/image_target.h"
#include "export/run_lifecycle.h"
#include "source/movie_capture.h"

void ExportThreadProc(ExportJob* job) {
    const std::unique_ptr<ExportJob> owned(job);
    if (g_capture.IsOpened()) {
        ImageFileTarget target(job->folder, job->namePart);
        job->run->Walk(*job, target);
    }
    job->run->End();
}
