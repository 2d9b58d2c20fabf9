// A frame's time written as hours, minutes, seconds and milliseconds.
#include "frame/clock_text.h"

#include <cmath>
#include <cstdio>

namespace frame {

std::string ClockText(double seconds, char separator) {
    const long long millis =
        std::isfinite(seconds) && seconds > 0.0 ? std::llround(seconds * 1000.0) : 0;
    char text[48];
    std::snprintf(text, sizeof text, "%02lld%c%02lld%c%02lld.%03lld", millis / 3600000, separator,
                  millis / 60000 % 60, separator, millis / 1000 % 60, millis % 1000);
    return text;
}

}  // namespace frame
