// A frame's time written as hours, minutes, seconds and milliseconds.
#pragma once

#include <string>

namespace frame {

// "HH<sep>MM<sep>SS.mmm", rounded to the millisecond; a time that is not a finite positive
// number is written as zero.
std::string ClockText(double seconds, char separator);

}  // namespace frame
