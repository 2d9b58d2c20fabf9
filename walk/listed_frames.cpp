// Frames listed by count, by place or as the keyframes.
#include "walk/listed_frames.h"

#include <algorithm>

#include "walk/frame_clock.h"

std::vector<int> FramesEvenlySpread(const FrameTimes& times, int first, int last, int count) {
    std::vector<int> frames;
    first = std::max(first, 0);
    last = std::min(last, times.Count() - 1);
    if (first > last || count < 1) {
        return frames;
    }
    if (last - first + 1 <= count) {
        for (int frame = first; frame <= last; ++frame) {
            frames.push_back(frame);
        }
        return frames;
    }
    const double origin = times.seconds[static_cast<std::size_t>(first)];
    const double span = times.seconds[static_cast<std::size_t>(last)] - origin;
    for (int k = 0; k < count; ++k) {
        const double t = count == 1 ? origin : origin + span * k / (count - 1);
        int frame = std::clamp(FrameAt(times, t), first, last);
        if (!frames.empty()) {
            frame = std::max(frame, frames.back() + 1);
        }
        // Room for the frames still to come.
        frame = std::min(frame, last - (count - 1 - k));
        frames.push_back(frame);
    }
    return frames;
}

PlacedFrames FramesAtPlaces(const FrameTimes& times, const std::vector<MoviePlace>& places) {
    PlacedFrames placed;
    for (const MoviePlace& place : places) {
        const std::optional<int> frame = FrameOfPlace(times, place);
        if (!frame) {
            placed.pastTheEnd = place;
            placed.frames.clear();
            return placed;
        }
        placed.frames.push_back(*frame);
    }
    std::sort(placed.frames.begin(), placed.frames.end());
    placed.frames.erase(std::unique(placed.frames.begin(), placed.frames.end()),
                        placed.frames.end());
    return placed;
}

std::vector<int> KeyframesOf(const FrameTimes& times, int first, int last) {
    std::vector<int> frames;
    last = std::min(last, static_cast<int>(times.keyframes.size()) - 1);
    for (int frame = std::max(first, 0); frame <= last; ++frame) {
        if (times.keyframes[static_cast<std::size_t>(frame)]) {
            frames.push_back(frame);
        }
    }
    return frames;
}
