// One movie of a batch export: opened on a capture of its own and walked as the continuous
// export walks it, with its images written by the same target; nothing shown.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <string>

#include "batch/batch_options.h"
#include "batch/message_log.h"
#include "batch/output_folders.h"
#include "batch/progress_text.h"

// What the progress report reads of a movie while its walk runs on another thread.
struct MovieProgress {
    enum State { Waiting, Opening, Walking, Ended };
    std::atomic<int> state{Waiting};
    std::atomic<int> images{0};
    std::atomic<int> position{0};  // the frame the walk reads next
    // Set before the state becomes Walking.
    std::atomic<int> first{0};
    std::atomic<int> last{0};  // included
    std::atomic<std::chrono::steady_clock::rep> walkStarted{0};

    // The figures as they stand, `now` on the steady clock.
    ProgressFigures Figures(std::chrono::steady_clock::time_point now) const;
};

struct MovieTask {
    std::string movie;      // the path as given
    std::string folder;     // its output folder
    std::string extension;  // its images' kind, without its dot
    int writers = 1;        // the image writers of its export
    // Called once its folder is ready, before the first image; false fails the movie (the
    // callee tells why). May be empty.
    std::function<bool()> folderReady{};
};

// Exports one movie, its images written within the process's writer budget, which the movies
// exported at once share. Messages (Japanese, naming the movie, the file and the reason) go to
// `log`; `stop` ends the walk at its next read (a slow read is cut short) and drops the frames
// that no writer has taken, leaving only whole images.
MovieSummary ExportMovie(const MovieTask& task, const BatchOptions& options, OutputFolders& folders,
                         const std::atomic<bool>& stop, MovieProgress& progress, MessageLog& log);
