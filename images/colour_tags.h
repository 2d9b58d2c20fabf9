// The colour space an encoded image says it is in: sRGB, as the pictures are made.
#pragma once

#include <string>
#include <vector>

// Adds to the encoded image `bytes` of `extension` (".png", ...) what says that its colours are
// sRGB: PNG's sRGB chunk. JPEG and WebP without a profile are taken as sRGB already.
void TagAsSrgb(const std::string& extension, std::vector<unsigned char>& bytes);
