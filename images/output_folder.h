// The output folder proposed when a movie is opened.
#pragma once

#include <string>

// The movie path less its last four characters, followed by "_images": clip.mp4 gives
// clip_images. Characters, not bytes, so that a UTF-8 name is never cut inside a character.
std::string ProposeOutputFolder(const std::string& moviePath);
