// Test movies carrying the tags that phones, cameras and drones write (made from an indexed
// movie by ffmpeg, the stream copied), a drone's .SRT telemetry beside them, and the metadata of
// images read back by exiftool, a reader independent of ours.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/crafted_movies.h"

namespace testing_support {

// The recipe's movie with `metadata` ("key=value" pairs for ffmpeg's -metadata) in its
// container; `quickTimeKeys` writes them as QuickTime's own keys (com.apple.quicktime.…). The
// extension is the recipe's. Throws when ffmpeg fails.
std::filesystem::path WriteTaggedMovie(const std::filesystem::path& folder, const std::string& name,
                                       const CraftedMovieRecipe& recipe,
                                       const std::vector<std::string>& metadata,
                                       bool quickTimeKeys = false);

// Milliseconds since 1970 (UTC) of a civil date and time.
long long UtcMilliseconds(int year, int month, int day, int hour, int minute, int second,
                          int millisecond = 0);

// What exiftool reads of an image's EXIF (nothing where a tag is missing).
struct ImageTagsRead {
    std::string file;                      // the name without its folder
    std::optional<long long> capturedUtc;  // DateTimeOriginal + SubSecTimeOriginal − offset, in ms
    std::optional<std::string> offset;     // OffsetTimeOriginal
    std::optional<double> latitude;        // signed degrees
    std::optional<double> longitude;
    std::optional<double> altitude;  // metres, negative below sea level
    std::optional<std::string> make;
    std::optional<std::string> model;
    // Any EXIF at all: a tag of IFD0, ExifIFD or GPS.
    bool anyExif = false;
};
// Every JPEG, PNG and WebP image in the folder, read by the exiftool command, sorted by name.
// Empty when exiftool cannot be run.
std::vector<ImageTagsRead> ReadTagsWithExiftool(const std::filesystem::path& folder);

}  // namespace testing_support
