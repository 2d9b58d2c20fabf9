// Fast mode next to normal mode and plain decoding, on 1080p H.264 movies with keyframes every
// 250 and every 30 frames, at intervals 1, 10, 60 and 300.
#pragma once

#include <filesystem>

namespace bench {

// A 1080p H.264 movie of ffmpeg's moving test picture, `frames` long, with a keyframe exactly
// every `keyframeInterval` frames, made in `folder` or taken from there when an earlier run made
// it; empty when ffmpeg cannot make it.
std::filesystem::path MakeGopMovie(const std::filesystem::path& folder, int keyframeInterval,
                                   int frames);

// Makes the two movies with ffmpeg in `folder` (kept there and used again) and prints, per
// movie, the frame table's scan time and decoding time, and per interval the seconds of each
// mode (the best of `runs`), their ratios and the capture's work in fast mode.
// False when the movies cannot be made.
bool PrintFastModeFigures(const std::filesystem::path& folder, int frames, int runs);

}  // namespace bench
