// The list of the frames a run wrote, "<movie name>_frames.csv" beside the images: one line per
// image with the frame's index, its time in seconds from the first frame, whether it is a
// keyframe and the image's file name.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/write_failure.h"
#include "source/movie_tags.h"

struct ListedFrame {
    int index = 0;
    double seconds = 0.0;
    bool keyframe = false;
    std::string file;  // the name, without the folder
    // A frame of the range that could not be read: listed by its index alone.
    bool unreadable = false;
    // Where and when the frame was taken, as its image says.
    std::optional<MomentTaken> captured = std::nullopt;
    std::optional<GeoPosition> place = std::nullopt;
};

// `written` with the frames of `unreadable` (indices) among them, in the order of their indices.
std::vector<ListedFrame> WithUnreadable(std::vector<ListedFrame> written,
                                        const std::vector<int>& unreadable);

// The list's path: `folder` (ending in '/') and the movie's name, shortened as image names are.
std::string FrameListPath(const std::string& folder, const std::string& movieName);

// The list as text: the header "frame,time,keyframe,file", then one line per frame, the time
// with six decimals, the keyframe as 1 or 0, a name holding a comma, a quote or a line break
// quoted as CSV quotes it; a frame that could not be read as its index and empty fields. Where
// a frame has a capture time or a place, every line has four more fields, headed
// "capture_time,latitude,longitude,altitude": the time as "2024-05-01T12:34:56.789+02:00", the
// degrees with eight decimals, the metres with three, each empty where unknown.
std::string FrameListText(const std::vector<ListedFrame>& frames);

// Writes the list whole or not at all, as images are written (a temporary name renamed onto the
// path); why not, when it could not be written.
std::optional<platform::WriteFailure> WriteFrameList(const std::string& path,
                                                     const std::vector<ListedFrame>& frames);
