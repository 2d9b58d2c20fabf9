// Seconds on the movie's clock.
#include "walk/frame_clock.h"

#include <algorithm>
#include <cmath>

namespace {

// Times a little apart are the same time: an interval of 0.1 s added up k times may come a hair
// short of the frame it means.
constexpr double kSameTime = 1e-6;

}  // namespace

bool EvenlySpaced(const FrameTimes& times) {
    const int count = times.Count();
    if (count < 3) {
        return true;
    }
    double shortest = times.seconds[1] - times.seconds[0];
    double longest = shortest;
    for (int i = 2; i < count; ++i) {
        const double gap =
            times.seconds[static_cast<size_t>(i)] - times.seconds[static_cast<size_t>(i - 1)];
        shortest = std::min(shortest, gap);
        longest = std::max(longest, gap);
    }
    return longest - shortest <= shortest * 0.1 + 0.0011;
}

std::shared_ptr<const ClockInterval> ClockFor(std::shared_ptr<const FrameTimes> times,
                                              double seconds) {
    if (times == nullptr || times->Count() == 0 || !(seconds > 0.0) || !std::isfinite(seconds) ||
        EvenlySpaced(*times)) {
        return nullptr;
    }
    return std::make_shared<const ClockInterval>(ClockInterval{std::move(times), seconds});
}

int FrameAt(const FrameTimes& times, double t) {
    const auto after = std::upper_bound(times.seconds.begin(), times.seconds.end(), t + kSameTime);
    return static_cast<int>(after - times.seconds.begin()) - 1;
}

std::vector<int> FramesOnClock(const ClockInterval& clock, int first, int last) {
    std::vector<int> kept;
    const FrameTimes& times = *clock.times;
    first = std::max(first, 0);
    last = std::min(last, times.Count() - 1);
    if (first > last) {
        return kept;
    }
    const double origin = times.seconds[static_cast<size_t>(first)];
    const double end = times.seconds[static_cast<size_t>(last)];
    // k counts intervals from the origin; an interval shorter than a gap between frames skips
    // the times that would fall on a frame already kept.
    double k = 0.0;
    while (true) {
        const double t = origin + k * clock.seconds;
        if (t > end + kSameTime) {
            break;
        }
        const int frame = FrameAt(times, t);
        kept.push_back(frame);
        if (frame >= last) {
            break;
        }
        const double next = times.seconds[static_cast<size_t>(frame + 1)];
        k = std::max(k + 1.0, std::ceil((next - origin - kSameTime) / clock.seconds));
    }
    return kept;
}

int StepOnClock(const ClockInterval& clock, int from, int direction) {
    const FrameTimes& times = *clock.times;
    const int last = times.Count() - 1;
    from = std::clamp(from, 0, last);
    const double t = times.seconds[static_cast<size_t>(from)] + direction * clock.seconds;
    int frame = std::clamp(FrameAt(times, t), 0, last);
    if (frame == from) {
        frame = std::clamp(from + direction, 0, last);
    }
    return frame;
}
