// The texts of a batch export's progress: the line kept up to date for a running movie, the
// plain line written now and then, the summary line of a finished movie, and their figures.
#pragma once

#include <optional>
#include <string>

#include "images/frame_list.h"
#include "walk/frame_walk.h"

// How far one movie's walk has come.
struct ProgressFigures {
    int images = 0;        // images written so far
    int walked = 0;        // frames of the range passed so far
    int total = 0;         // frames of the range
    double seconds = 0.0;  // since the walk began
};

// Frames of the range passed per second; 0 before any time has passed.
double FramesPerSecond(const ProgressFigures& figures);

// The time the rest of the range will take at the rate so far; nothing while no frame has
// been passed.
std::optional<double> SecondsLeft(const ProgressFigures& figures);

// Whole percent of the range passed, 0 to 100.
int PercentDone(const ProgressFigures& figures);

// "m:ss", or "h:mm:ss" from an hour on; "--:--" for nothing.
std::string FormatDuration(std::optional<double> seconds);

// "<name>  <n> 枚  <p>%  <f> fps  残り <time>".
std::string ProgressLine(const std::string& name, const ProgressFigures& figures);

// How a movie of a batch ended.
enum class MovieStatus {
    Done,         // every requested image was written
    Failed,       // the movie did not open, or an image or its folder could not be written
    Skipped,      // not worked on: its folder held earlier images, or its names were taken
    Interrupted,  // stopped by an interrupt; the images written so far are whole
    // --resume: a run with the same settings had written every image, which are left as they are
    AlreadyDone,
};

struct MovieSummary {
    std::string movie;   // as given
    std::string folder;  // where its images went
    MovieStatus status = MovieStatus::Done;
    int images = 0;
    double seconds = 0.0;
    int walked = 0;
    // Frames of the range that gave no picture; the images written are still all there are.
    UnreadableFrames unreadable{};
    // The images on disk, in the order kept, with their frames' indices and times.
    std::vector<ListedFrame> written{};
};

// One line per movie at the end: "<movie>: 完了 12 枚 → <folder> (3.4 秒, 210.3 fps)" and the
// like for the other endings.
std::string SummaryLine(const MovieSummary& summary);

// The columns `text` (UTF-8) takes on a terminal: East Asian wide characters take two.
int DisplayColumns(const std::string& text);

// `text` cut at a character boundary so that it takes at most `columns` columns, ending in
// "…" when it was cut.
std::string FitToColumns(const std::string& text, int columns);
