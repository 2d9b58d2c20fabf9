// A run in the window against the command line on a busy machine: every 60th frame of the two
// 1080p H.264 movies (keyframes every 250 and every 30 frames) written by the dialog in normal
// mode, by `stillpick --export --every 60` and by ffmpeg's select, taking turns, beside two
// low-priority processes that keep the cores busy, as a desktop always has something running.
#pragma once

#include <filesystem>
#include <string>

#include <sys/types.h>

namespace bench {

// Prints, for each movie, "<prefix>_gop<k>_i60_{normal,cli,ffmpeg}_s" (the best of `runs`), the
// ratios "<prefix>_gop<k>_i60_normal_over_cli", "..._normal_over_ffmpeg" and
// "..._cli_over_ffmpeg", the share of one core each used ("..._{normal,cli,ffmpeg}_cores") and the
// share of each group of the dialog's threads ("..._normal_cpu_<group>"). Meant to run on few
// cores (taskset), which the busy processes then share with the runs. False when a movie cannot
// be made or ffmpeg is missing.
bool PrintLoadedFigures(const std::string& prefix, const std::filesystem::path& folder, int frames,
                        int runs, pid_t xServer);

}  // namespace bench
