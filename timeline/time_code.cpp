// The time code of the bar's readout and the preview's caption.
#include "timeline/time_code.h"

#include "frame/clock_text.h"

namespace timeline {

std::string TimeCodeText(double seconds) {
    return frame::ClockText(seconds, ':');
}

}  // namespace timeline
