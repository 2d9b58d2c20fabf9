// The one export of a movie's frames as image files, shared by the window's run and the batch:
// the images named, written by a pool of writers while the walk reads on and all finished before
// the end, then the list of those on disk; and the frame table's wait that both make.
#pragma once

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "images/frame_list.h"
#include "images/image_choices.h"
#include "images/image_target.h"
#include "images/name_pattern.h"
#include "platform/write_failure.h"
#include "walk/frame_walk.h"

class MovieCapture;

// Waits until the capture's frame table is complete (true), or until `stop` is raised (false):
// the table of a long movie takes a moment.
bool WaitForFrameTable(MovieCapture& capture, const std::atomic<bool>& stop);

// What one export writes.
struct ImageExport {
    std::string folder;      // the output folder, ending in '/'
    std::string namePart;    // the movie's name without folder and extension
    std::string extension;   // the images' kind, without its dot
    ImageEncoding encoding;  // their size, quality and metadata
    int writers = 1;         // image writer threads, at least one
    NamePattern names;
    // Whether the export ends by writing the list of the images on disk,
    // "<namePart>_frames.csv" in the folder, after a stop or a failure too.
    bool writeFrameList = false;
};

struct ImageExportOutcome {
    WalkResult walk;  // what the walk did
    int written = 0;  // the images on disk
    // The images on disk, in the order kept, with their frames' indices and times.
    std::vector<ListedFrame> frames;
    // The first image that could not be written: one refused at once, or the first that the
    // writers could not store (also after the walk, after a stop).
    std::optional<platform::WriteFailure> failure;
    std::optional<platform::WriteFailure> listFailure;  // the frame list, when it could not be
};

// Walks the range with the images' target: the window's run walks with its own flags and
// display, the batch with its own.
using WalkWithTarget = std::function<WalkResult(ImageFileTarget& target)>;

// The export: when the names, the list or the images' metadata (the movie's tags, as the
// encoding's choice lets them through) need the frames' times, the frame table is waited for
// first (a stop ends the wait, and the movie's stated rate names the frames); `stop` also drops
// the frames that no writer has taken. Returns once every image the writers took is on disk,
// and the list, when asked for, names them.
ImageExportOutcome ExportImages(const ImageExport& images, MovieCapture& capture,
                                const std::atomic<bool>& stop, const WalkWithTarget& walk);
