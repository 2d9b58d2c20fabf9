// What a run's worker gets when it starts: the movie, the range and how its frames are kept and
// written. Plain data: the run's flags and the way to the window stay with the run.
#pragma once

#include <memory>
#include <string>

#include "images/image_choices.h"
#include "images/name_pattern.h"
#include "walk/frame_walk.h"

class MovieCapture;

struct ExportJob {
    // The movie, open; while the run is active only the worker reads or seeks it.
    MovieCapture* capture = nullptr;
    std::string namePart;    // the movie's name without folder and extension
    std::string folder;      // the output folder followed by one '/'
    std::string extension;   // the images' kind, without its dot
    ImageEncoding encoding;  // the images' size and quality
    int writers = 1;         // image writer threads, at least one
    NamePattern names;       // how the images are named
    // Whether the run ends by writing the list of the images on disk, "<namePart>_frames.csv"
    // in the folder, after a stop or a failure too.
    bool writeFrameList = false;
    int step = 1;  // at least 1
    // An interval in seconds on a movie whose frames are not evenly spaced: the frames kept are
    // those on the movie's clock, in place of every step-th (see WalkRange).
    std::shared_ptr<const ClockInterval> clock;
    // By what the frames show, within the interval (see WalkRange).
    FramePick pick;
    // The frames kept in place of the interval (see WalkRange); null for none.
    std::shared_ptr<const std::vector<int>> listed;
    int firstFrame = 0;
    int lastFrame = 0;      // the end mark: its frame is part of the range
    bool fastMode = false;  // at the start; the window may switch it during the run
    // The size the view draws the movie's frames at (none: their own), for the frames shown.
    cv::Size shownSize;
};
