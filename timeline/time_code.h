// A frame's time as people read it on a timeline: "HH:MM:SS.mmm".
#pragma once

#include <string>

namespace timeline {

// Seconds from the movie's first frame as hours, minutes, seconds and milliseconds, rounded to
// the millisecond; a negative or non-finite time reads as zero.
std::string TimeCodeText(double seconds);

}  // namespace timeline
