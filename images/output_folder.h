// The output folder proposed when a movie is opened.
#pragma once

#include <string>

// The movie path less its extension (the part of the file name from its last dot on), followed
// by "_images": clip.mp4 gives clip_images, clip.ts clip_images, noext noext_images. Movies
// that differ in more than their extension never share a folder.
std::string ProposeOutputFolder(const std::string& moviePath);
