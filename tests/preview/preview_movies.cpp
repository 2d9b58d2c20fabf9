// The preview tests' movies, kept for the whole test program.
#include "tests/preview/preview_movies.h"

#include "tests/support/crafted_movies.h"
#include "tests/support/temp_folder.h"

namespace testing_support {

namespace {

// Writes each movie on the first call for it, into one folder that both share, and returns the
// same path on later calls.
const TempFolder& Folder() {
    static const TempFolder folder;
    return folder;
}

// Both movies land in the same folder, so each call needs its own name.
std::filesystem::path Write(const char* name, int frames, int keyframeInterval) {
    CraftedMovieRecipe recipe;
    recipe.times = ConstantRateTimes(frames, 30.0);
    recipe.keyframeInterval = keyframeInterval;
    recipe.bFrames = 2;
    return WriteCraftedMovie(Folder().Path(), name, recipe);
}

}  // namespace

const std::filesystem::path& ShortGopMovie() {
    static const std::filesystem::path path = Write("gop30", kShortGopFrames, kShortGop);
    return path;
}

const std::filesystem::path& OneKeyframeMovie() {
    // An interval far above the 1200 frames, so no second keyframe falls due.
    static const std::filesystem::path path = Write("gop1200", kOneKeyframeFrames, 100000);
    return path;
}

}  // namespace testing_support
