// What a run's worker gets when it starts, and the events it posts to the user-interface thread.
#pragma once

#include <QEvent>
#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "images/image_choices.h"
#include "images/name_pattern.h"
#include "walk/frame_walk.h"

class MovieCapture;
class RunLifecycle;

// A frame or progress text waits in the hand-off slot.
inline const QEvent::Type WM_EXPORT_PROGRESS = static_cast<QEvent::Type>(QEvent::User + 1);
// The run has ended.
inline const QEvent::Type WM_EXPORT_ENDED = static_cast<QEvent::Type>(QEvent::User + 2);

// The flags a run's worker shares with the user-interface thread; they belong to the run.
struct RunFlags {
    const std::atomic<bool>* stop = nullptr;  // a stop request: the walk ends after its next read
    // Write the frame of the next save test whatever the interval (single-frame export during a
    // run); cleared once written.
    std::atomic<bool>* saveNow = nullptr;
};

// The progress text that the bar shows, in the words of the window that started the run.
using ProgressTextFunction = std::function<std::string(const WalkProgress&)>;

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
    int firstFrame = 0;
    int lastFrame = 0;  // the end mark: its frame is part of the range
    ProgressTextFunction progressText;
    // The size the view draws the movie's frames at (none: their own), for the frames shown.
    cv::Size shownSize;
    // Filled when the run starts: the run the job belongs to, with the state the worker shares
    // with the user-interface thread and the way frames, texts and the end reach that thread.
    RunFlags flags;
    RunLifecycle* run = nullptr;
};

// The continuous export's worker procedure; it owns the job.
void ExportThreadProc(ExportJob* job);
