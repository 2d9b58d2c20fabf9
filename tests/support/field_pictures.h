// H.264 coded as field pictures (each frame as two fields, in two pictures), as broadcast
// encoders write interlaced video: x264 codes interlaced frames as frames (MBAFF) only, so the
// stream is written here, every macroblock carrying its samples as they are (I_PCM).
#pragma once

#include <filesystem>

namespace testing_support {

// Writes `frames` frames of ffmpeg's testsrc2 at 320 × 256, 25 frames a second, as a raw H.264
// stream of field pictures, the top field first: an IDR picture every 12 frames, the other
// fields intra-coded reference fields. Returns its path (folder/name.h264); throws when ffmpeg
// fails.
std::filesystem::path WriteFieldPictureStream(const std::filesystem::path& folder,
                                              const std::string& name, int frames);

}  // namespace testing_support
