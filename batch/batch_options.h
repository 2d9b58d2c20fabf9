// What a batch export is asked to do, and the checks and conversions of the values given.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "images/image_choices.h"
#include "images/name_pattern.h"
#include "walk/frame_clock.h"
#include "walk/frame_pick.h"
#include "walk/movie_place.h"

// What happens to a folder that already holds images before anything is written into it.
enum class EarlierImages {
    Refuse,   // the movies of that folder are skipped, with a message naming it
    Replace,  // the earlier images are deleted first (the dialog's "Yes")
    Keep,     // the new images are written beside them (the dialog's "No")
};

// How a batch tells its progress: lines of text, or JSON lines on standard error.
enum class ProgressFormat { Text, Json };

struct BatchOptions {
    // Movies and folders of movies as given (a file:// URI already turned local).
    std::vector<std::string> movies;
    bool recursive = false;              // --recursive: folders' subfolders too
    std::optional<int> everyFrames;      // --every
    std::optional<double> everySeconds;  // --every-seconds
    std::optional<int> fromFrame;        // --from, included
    std::optional<int> toFrame;          // --to, included
    std::optional<double> fromSeconds;   // --from as a time on the movie's clock
    std::optional<double> toSeconds;     // --to as a time
    // In place of the interval: exactly N evenly spread (--count), the frames at the places
    // given (--at, --at-file, in the order given), or the keyframes (--keyframes).
    std::optional<int> count;
    std::vector<MoviePlace> at;
    bool keyframes = false;
    bool fastMode = false;                 // --fast
    std::optional<std::string> extension;  // --format; otherwise the settings file's
    ImageEncoding encoding;                // --quality, --size, --width
    std::optional<std::string> outFolder;  // --out; otherwise the folder proposed for each movie
    EarlierImages earlierImages = EarlierImages::Refuse;
    int jobs = 1;             // movies worked on at once
    NamePattern names;        // --name
    bool listFrames = false;  // --list: each movie's frame list beside its images
    FramePick pick;           // --pick
    bool quiet = false;
    // --strict: a frame of a range that could not be read makes the exit status 1.
    bool strict = false;
    // --resume: movies whose completion record says they were exported with the same settings
    // are skipped, the others exported from scratch; each movie's record is written.
    bool resume = false;
    ProgressFormat progress = ProgressFormat::Text;  // --progress
    std::optional<std::string> manifest;             // --manifest FILE
};

// The interval when none is given: the dialog's default of 60 frames.
inline constexpr int kDefaultIntervalFrames = 60;

// Movies worked on at once when --jobs is not given: half the cores, at least one. Each movie's
// decoder already runs threads on every core and the image writers take one per core, so one
// movie per two cores keeps the machine busy without making the movies fight over it.
int DefaultJobCount();

// A whole number of at least `minimum`, written in plain decimal digits; nothing for any other
// text ("", "1.5", "1e3", "+", " 2", a number beyond the int range).
std::optional<int> ParseWholeNumber(const std::string& text, int minimum);

// A finite number above zero in C notation ("2", "0.5", "1.5e1"); nothing for any other text.
std::optional<double> ParsePositiveSeconds(const std::string& text);

// The pick named by --pick: "sharpest", "shots" or "shots=T" (T from 0 to 1), "distinct" or
// "distinct=D" (D a whole number from 0 to 64); nothing for anything else.
std::optional<FramePick> ParsePick(const std::string& text);

// The image format named by --format: "jpg", "png" or "webp" as given, nothing for anything
// else (webp too when OpenCV's image codecs cannot write it).
std::optional<std::string> ParseImageFormat(const std::string& text);

// The box of --size, "WxH" (an x or an X, each side 1 to kMaxImageSide), as a size that fits
// within it; nothing for any other text.
std::optional<ImageSize> ParseFitWithin(const std::string& text);

// Whether frames are listed in place of the interval: --count, --at, --at-file or --keyframes.
bool ListsFrames(const BatchOptions& options);

// What is wrong with the options as a whole (Japanese), or "" when nothing is.
std::string CheckBatchOptions(const BatchOptions& options);

// The interval in frames for a movie of `fps` frames per second: --every as given, or
// --every-seconds converted as the interval edit converts seconds; at least 1, as a run takes it.
int StepForMovie(const BatchOptions& options, double fps);

// With --every-seconds on a movie whose frames are not evenly spaced: the movie's clock, which
// then chooses the frames in place of the step. Null otherwise.
std::shared_ptr<const ClockInterval> ClockForMovie(const BatchOptions& options,
                                                   std::shared_ptr<const FrameTimes> times);
