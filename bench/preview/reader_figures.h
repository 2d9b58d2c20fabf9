// The preview's reader in the real dialog on made 1080p movies: stalls of the event loop, the
// time to the exact frame after a release, and steps back per second.
#pragma once

#include <filesystem>

class CStillpickDlg;

// Makes the movies in `folder` where they are missing (with the ffmpeg command), measures each
// and prints its figures and the worst of them as "name value" lines. False when no movie could
// be made.
bool PrintReaderFigures(CStillpickDlg& dialog, const std::filesystem::path& folder);
