// The time code of the bar's readout and the preview's caption.
#include "timeline/time_code.h"

#include <cmath>
#include <cstdio>

namespace timeline {

std::string TimeCodeText(double seconds) {
    const long long millis =
        std::isfinite(seconds) && seconds > 0 ? std::llround(seconds * 1000.0) : 0;
    char text[32];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld.%03lld", millis / 3600000,
                  millis / 60000 % 60, millis / 1000 % 60, millis % 1000);
    return text;
}

}  // namespace timeline
