// The window's run as a user starts it, against the command line, beside busy low-priority
// processes: every 60th frame of the two 1080p H.264 movies (keyframes every 250 and every 30
// frames) in normal and fast mode, each timed to the last image on disk, and how often the
// preview showed a new frame during those runs and during runs at shorter intervals.
#pragma once

#include <filesystem>
#include <string>

#include <sys/types.h>

namespace bench {

// Prints, for each movie and mode ("<prefix>_gop<k>_i60_<mode>_..."), the best of `runs` of the
// window ("_window_s") and of `stillpick --export` ("_cli_s"), all four taking turns, their ratio
// "_window_over_cli", the median of the ratios within each turn ("_window_over_cli_paired_median"),
// the processor seconds of the best runs ("_window_cpu_s", the X server's included, and
// "_cli_cpu_s"), the preview's new frames a second during the window's runs
// ("_preview_fps", the fewest of the runs) and the longest stretch without one
// ("_preview_longest_gap_s", the longest); then for intervals 1 and 10 in normal mode the same
// two preview figures ("<prefix>_gop<k>_i<n>_normal_preview_..."). Meant to run in a real window
// on an X server with a window manager. False when a movie cannot be made or ffmpeg is missing.
bool PrintWindowFigures(const std::string& prefix, const std::filesystem::path& folder, int frames,
                        int runs, pid_t xServer);

}  // namespace bench
