// The H.264 movies the preview's tests read: every frame carries its index, keyframes at fixed
// distances, made once per test program.
#pragma once

#include <filesystem>

namespace testing_support {

// 240 frames of 160 x 120 at 30 frames per second, a keyframe every 30 frames, B-frames.
const std::filesystem::path& ShortGopMovie();
inline constexpr int kShortGopFrames = 240;
inline constexpr int kShortGop = 30;
// 1200 frames of 160 x 120 with one keyframe: the last frame is 1199 decodes away.
const std::filesystem::path& OneKeyframeMovie();
inline constexpr int kOneKeyframeFrames = 1200;

}  // namespace testing_support
