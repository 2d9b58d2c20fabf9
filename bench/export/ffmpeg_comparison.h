// The program's runs in the real dialog next to the ffmpeg command that does the same job:
// every 60th frame of a whole 1080p H.264 movie as JPEG, on movies with keyframes every 250 and
// every 30 frames, in normal and fast mode.
#pragma once

#include <filesystem>
#include <string>

#include <sys/types.h>

namespace bench {

// Prints, for each movie, "<prefix>_gop<k>_i60_{ffmpeg,normal,fast}_s" (the best of `runs`, the
// three taking turns), the ratios "<prefix>_gop<k>_i60_{normal,fast}_over_ffmpeg", the processor
// seconds of those runs ("<prefix>_gop<k>_i60_{ffmpeg,normal,fast}_cpu_s"; the X server's
// included for ours) and the share of one core that each group of threads used during the best
// normal-mode run ("<prefix>_gop<k>_i60_normal_cpu_<group>"). Movies of `frames` frames are made in
// (and taken from) `folder`. False when a movie cannot be made or ffmpeg is missing.
bool PrintAgainstFfmpeg(const std::string& prefix, const std::filesystem::path& folder, int frames,
                        int runs, pid_t xServer);

}  // namespace bench
