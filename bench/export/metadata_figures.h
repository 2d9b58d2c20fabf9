// What the images' metadata costs: the tags put into an encoded 1080p JPEG and PNG against their
// encoding, and a run writing every frame of a tagged movie with and without them.
#pragma once

#include <filesystem>

namespace bench {

// Prints metadata_* lines; false when the movie cannot be made.
bool PrintMetadataFigures(const std::filesystem::path& folder, int runs);

}  // namespace bench
