// A place in a movie as a user names it: a frame index ("120") or a time on the movie's clock
// ("1:30.5", "0:01:30.500", "90.5s"), and the frame it names.
#pragma once

#include <optional>
#include <string>

#include "source/frame_times.h"

struct MoviePlace {
    enum class Kind { Frame, Time };
    Kind kind = Kind::Frame;
    int frame = 0;         // Frame: counted from 0
    double seconds = 0.0;  // Time: from the first frame's presentation
    bool operator==(const MoviePlace&) const = default;
};

// A frame index in plain decimal digits, or a time: seconds with a closing "s" ("90.5s"),
// minutes and seconds ("1:30.5") or hours, minutes and seconds ("0:01:30.500"), the seconds
// (and with hours the minutes) below 60. Nothing for any other text.
std::optional<MoviePlace> ParseMoviePlace(const std::string& text);

// The frame that `place` names in a movie with these frame times: the index as given, or the
// frame on screen at the time. Nothing when the place lies past the movie's end: an index past
// its last frame, or a time after the last frame has left the screen (its time plus the gap
// before it).
std::optional<int> FrameOfPlace(const FrameTimes& times, const MoviePlace& place);
