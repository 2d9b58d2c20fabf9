// FFmpeg's log for the whole process: set up once at start, before any movie is opened. Errors
// that one of our decoders logs are counted as damage of its movie; every other message goes on
// to FFmpeg's own printer, at the level the program set (quiet).
#pragma once

#include <atomic>

// Installs the log callback and makes FFmpeg's printer quiet. Call it once, at start, before a
// second thread uses FFmpeg.
void SetUpFfmpegLog();

// From now until StopCountingLoggedErrors(owner), errors that a codec context whose `opaque` is
// `owner` logs (its frame threads' copies included) are counted in *errors instead of printed.
void CountLoggedErrors(const void* owner, std::atomic<int>* errors);
// Once this returns, *errors is no longer touched.
void StopCountingLoggedErrors(const void* owner);
