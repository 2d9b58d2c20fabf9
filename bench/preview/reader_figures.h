// The preview's reader in the real dialog on made 1080p and 1440p movies (H.264, HEVC and 10-bit
// HEVC, keyframes every 30 and every 250 frames): stalls of the event loop, the time to the exact
// frame after a release, and steps back per second.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

class CStillpickDlg;

// The worst movie's figures.
struct WorstReaderFigures {
    double stallMs = 0;
    double exactOverDecode = 0;
    double stepsBackPerSecond = -1;  // negative while no movie was measured
    double stepsBackPerSecond1080p = -1;
};

// Makes the movies in `folder` where they are missing (with the ffmpeg command), measures each
// and prints its figures as "name value" lines, each name starting with `prefix`; the worst of
// them, none when no movie could be made.
std::optional<WorstReaderFigures> PrintReaderFigures(CStillpickDlg& dialog,
                                                     const std::filesystem::path& folder,
                                                     const std::string& prefix);
