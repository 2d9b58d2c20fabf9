// MPEG-4 Part 2 AVI files with packed B-frames, as DivX 5 and many cameras and capture tools wrote
// them: FFmpeg's encoder writes only the standard layout, so the packing is done here.
#pragma once

#include <filesystem>

namespace testing_support {

// A copy of the MPEG-4 Part 2 AVI `movie` (B-frames, stored in decode order) beside it, named
// `<name>_packed.avi`, in the packed layout: each reference picture shares its chunk with the
// first B-picture after it, the other B-pictures follow in chunks of their own, and a chunk
// holding only a picture header that codes nothing takes the reference picture's time, so that
// there is one chunk per frame, in the order they are shown; the pictures' user data says
// "DivX503b1393p", by which decoders know the layout. Throws when the movie cannot be read.
std::filesystem::path PackedBFrames(const std::filesystem::path& movie);

}  // namespace testing_support
