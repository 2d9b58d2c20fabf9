// Long indexed movies for the capture tests, encoded by the ffmpeg command from frames piped to
// it, so that no picture files are written on the way.
#pragma once

#include <filesystem>
#include <string>

namespace testing_support {

struct PipedMovieRecipe {
    int frames = 300;
    int firstIndex = 0;  // the index the first frame carries
    int width = 640;
    int height = 360;
    double fps = 30.0;
    std::string encoder = "libx264";
    int keyframeInterval = 300;  // frames from one keyframe to the next
    std::string extension = ".mkv";
    // Further output options of the ffmpeg command, such as "-bf 2".
    std::string options;
};

// Writes the movie, frame i carrying index firstIndex + i, and returns its path (folder/name +
// extension); throws when ffmpeg fails.
std::filesystem::path WritePipedMovie(const std::filesystem::path& folder, const std::string& name,
                                      const PipedMovieRecipe& recipe);

}  // namespace testing_support
