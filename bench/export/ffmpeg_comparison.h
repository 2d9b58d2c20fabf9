// The program's runs in the real dialog next to the ffmpeg command that does the same job:
// every 60th frame of a whole 1080p H.264 movie as JPEG, on movies with keyframes every 250 and
// every 30 frames, in normal and fast mode.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <sys/types.h>

namespace bench {

// Prints, for each movie, "<prefix>_gop<k>_i60_{ffmpeg,normal,fast}_s" (the best of `runs`, the
// three taking turns), the ratios "<prefix>_gop<k>_i60_{normal,fast}_over_ffmpeg", the processor
// seconds of those runs ("<prefix>_gop<k>_i60_{ffmpeg,normal,fast}_cpu_s"; the X server's
// included for ours) and the share of one core that each group of threads used during the best
// normal-mode run ("<prefix>_gop<k>_i60_normal_cpu_<group>"). Movies of `frames` frames are made in
// (and taken from) `folder`. False when a movie cannot be made or ffmpeg is missing.
// The ffmpeg command that writes every 60th frame of `movie` as JPEG at its quality 2 into
// `out` (which must exist), named %06d.jpg.
std::vector<std::string> FfmpegEvery60Command(const std::filesystem::path& movie,
                                              const std::filesystem::path& out);

// The two movies the comparisons with ffmpeg run on, made in (or taken from) `folder`: keyframes
// every 250 and then every 30 frames, each of `frames` frames. `measure` is given each movie and
// the name its figures start with, "<prefix>_gop<k>_i60". False, with a note, when ffmpeg is
// missing or a movie cannot be made.
bool ForEachGopMovie(
    const std::filesystem::path& folder, int frames, const std::string& prefix,
    const std::function<void(const std::filesystem::path& movie, const std::string& at)>& measure);

bool PrintAgainstFfmpeg(const std::string& prefix, const std::filesystem::path& folder, int frames,
                        int runs, pid_t xServer);

}  // namespace bench
