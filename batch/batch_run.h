// A batch export: every movie of the options walked on a pool of threads, progress and messages
// printed, and the exit status.
#pragma once

#include <atomic>
#include <cstdio>

#include "batch/batch_options.h"
#include "batch/progress_report.h"

// Exit statuses of the command line.
inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1;  // a movie did not open or an image was not written
inline constexpr int kExitUsage = 2;
inline constexpr int kExitInterrupted = 130;  // 128 + SIGINT

// Runs the batch, printing on `out` (progress and summaries) and `err` (messages) in `style`.
// `stop` ends every movie's walk cleanly; the status is then kExitInterrupted. Otherwise
// kExitSuccess when every requested image of every movie was written, else kExitFailure.
int RunBatch(const BatchOptions& options, std::FILE* out, std::FILE* err,
             ProgressReport::Style style, int columns, const std::atomic<bool>& stop);
