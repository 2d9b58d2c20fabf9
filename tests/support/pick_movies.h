// Movies whose frames a pick by what they show must choose, each frame carrying its index: blurred
// stretches with one sharp frame each, shots of known lengths from different test patterns with
// motion and noise, and still stretches of repeated pictures. Encoded by the ffmpeg command.
#pragma once

#include <filesystem>
#include <vector>

namespace testing_support {

struct PickMovie {
    std::filesystem::path path;
    std::vector<int> expected;  // the frames the pick keeps with the interval the movie is for
};

// 96 frames at 30 per second of fine noise; in each stretch of 12 frames every frame but one
// (a different place in each stretch) is blurred by ffmpeg's boxblur: the sharpest pick every 12
// frames keeps exactly the sharp ones.
PickMovie SharpestMovie(const std::filesystem::path& folder);

// Shots of 23, 37, 15, 41 and 29 frames from ffmpeg's testsrc2, mandelbrot, life, smptebars and
// rgbtestsrc with noise on every frame: the shot pick every frame keeps each shot's first frame.
// `firstFrames`: the shots' first frames, 0 included.
PickMovie ShotsMovie(const std::filesystem::path& folder);

// Stretches of 10, 7, 12, 5 and 9 repeated pictures (each showing the index of its stretch's first
// frame): the distinct pick every frame keeps the first frame of each stretch.
PickMovie StillsMovie(const std::filesystem::path& folder);

}  // namespace testing_support
