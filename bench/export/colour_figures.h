// What the colour conversion costs: SDR per 1080p frame against the plain conversion it
// replaced, and an HDR 1080p export at every frame against ffmpeg's zscale and tonemap.
#pragma once

#include <filesystem>

namespace bench {

// Prints colour_* lines; false when a movie could not be made or read.
bool PrintColourFigures(const std::filesystem::path& folder, int runs);

}  // namespace bench
