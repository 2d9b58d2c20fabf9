// Every frame written: the command line's export against ffmpeg's decoding alone and ffmpeg's own
// PNG output, and each encoder's processor time per 1080p frame.
#pragma once

#include <filesystem>

namespace bench {

// On the keyframe-30 1080p H.264 movie of `frames` frames (made in `folder`, or taken from
// there), the best of `runs`: `stillpick --export --every 1` as JPEG at quality 100 and 90 and as
// PNG, beside ffmpeg decoding the same frames to nothing and writing them as PNG; then the
// processor time of encoding one decoded frame in each format on one thread. False when the
// movie cannot be made.
bool PrintEncoderFigures(const std::filesystem::path& folder, int frames, int runs);

}  // namespace bench
