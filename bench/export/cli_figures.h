// `stillpick --export --every 60` in normal and fast mode next to ffmpeg's `select` writing the
// same frames, on the two keyframe-interval movies, on whatever cores the bench is given.
#pragma once

#include <filesystem>

namespace bench {

// Prints "cli_gop<k>_i60_{normal,fast,ffmpeg}_s" (the best of `runs`, the three taking turns),
// their processor seconds ("_cpu_s"), and "cli_gop<k>_i60_{normal,fast}_over_ffmpeg", beside the
// usable cores ("cli_cores"). False when a movie cannot be made, ffmpeg is missing or a run fails.
bool PrintCliFigures(const std::filesystem::path& folder, int frames, int runs);

}  // namespace bench
