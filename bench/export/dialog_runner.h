// The real dialog with a movie open, driven as a user drives it: marks, interval and mode set,
// the start pressed, and the run's end waited for on the event loop.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>

#include "app/stillpick_dlg.h"
#include "bench/event_wait.h"
#include "bench/export/thread_cpu.h"

namespace bench {

struct RunFigures {
    double seconds = 0.0;  // from the start command until the dialog has handled the run's end
    int images = 0;        // image files in the output folder afterwards
    CpuByGroup cpu;        // processor seconds per thread group during the run
    CpuByGroup wait;       // seconds per thread group spent ready but waiting for a core
    double codecSameCore = 0.0;  // see ThreadCpuSampler::CodecSameCoreShare
    int previewPaints = 0;       // times the preview was painted during the run
    // Frames the preview showed during the run (each frame a run hands over is painted once),
    // and the longest stretch of the run without a new one, from the start to the last image.
    int previewFrames = 0;
    double longestWithoutFrame = 0.0;
};

// Seconds from `start` to the newest modification of a file in `folder` (the last image written);
// `images`, when given, takes the number of files there.
double LastImageSeconds(const std::filesystem::path& folder,
                        std::chrono::system_clock::time_point start, int* images = nullptr);

class DialogRunner {
public:
    // Shows the dialog, opens the movie and waits for its frame table. The runs' output folders
    // are made one level below `folder`, as a user's would be. `xServer`: see ThreadCpuSampler.
    DialogRunner(const std::filesystem::path& movie, const std::filesystem::path& folder,
                 pid_t xServer = 0);

    // One run over frames `first` to `last`, both included; its images are removed afterwards.
    RunFigures Run(int first, int last, int interval, int fastMode);
    // One run as a user starts it: the output folder and the interval typed into their fields,
    // fast mode clicked on or off, the start button clicked; from the first frame to `last`
    // (none: the marks as the opening set them, the whole movie). `seconds` is the time from the
    // click to the last image written (the newest file's modification time).
    RunFigures RunByControls(int interval, bool fastMode, std::optional<int> last = std::nullopt);

    CStillpickDlg& Dialog() { return m_dialog; }

private:
    std::filesystem::path m_folder;
    pid_t m_xServer;
    CStillpickDlg m_dialog;
    int m_runs = 0;
};

}  // namespace bench
