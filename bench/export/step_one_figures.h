// Every frame written: the image writers alone against one writer, and against ffmpeg writing
// every frame of the same 1080p movie.
#pragma once

#include <filesystem>
#include <string>

#include <sys/types.h>

namespace bench {

// On the 1080p movie with keyframes every 30 frames (made in or taken from `folder`), the first
// `frames` frames at interval 1 in normal mode, as JPEG and as PNG, in the dialog: with one
// writer, with the writers capped at 2 and with a writer per core (the best of `runs` each).
// Prints "<prefix>step1_<format>_<writers>_fps", ffmpeg's time for the same frames
// ("<prefix>step1_<format>_ffmpeg_s", JPEG at its quality 2), and the ratios
// "<prefix>step1_<format>_pool_over_one_writer" (frames per second) and
// "<prefix>step1_<format>_over_ffmpeg" (time). False when the movie cannot be made.
bool PrintStepOneFigures(const std::string& prefix, const std::filesystem::path& folder,
                         int movieFrames, int frames, int runs, pid_t xServer);

}  // namespace bench
