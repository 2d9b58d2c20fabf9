// The window's choice of frames.
#include "app/frame_choice.h"

#include <algorithm>
#include <array>

#include "walk/listed_frames.h"

namespace {

constexpr std::array<const char*, FrameChoice::kModes> kNames = {
    "interval", "sharpest", "shots", "distinct", "evenly", "keyframes"};

}  // namespace

FramePick FrameChoice::Pick() const {
    FramePick pick;
    switch (mode) {
        case Mode::Sharpest:
            pick.mode = FramePick::Mode::Sharpest;
            break;
        case Mode::Shots:
            pick.mode = FramePick::Mode::Shots;
            break;
        case Mode::Distinct:
            pick.mode = FramePick::Mode::Distinct;
            break;
        case Mode::Interval:
        case Mode::Evenly:
        case Mode::Keyframes:
            break;
    }
    return pick;
}

std::shared_ptr<const std::vector<int>> FrameChoice::Listed(const FrameTimes& times, int first,
                                                            int last) const {
    if (mode == Mode::Evenly) {
        return std::make_shared<const std::vector<int>>(
            FramesEvenlySpread(times, first, last, count));
    }
    if (mode == Mode::Keyframes) {
        return std::make_shared<const std::vector<int>>(KeyframesOf(times, first, last));
    }
    return nullptr;
}

const char* NameOf(FrameChoice::Mode mode) {
    return kNames[static_cast<std::size_t>(mode)];
}

std::optional<FrameChoice::Mode> FrameChoiceModeNamed(const std::string& name) {
    const auto found = std::find(kNames.begin(), kNames.end(), name);
    if (found == kNames.end()) {
        return std::nullopt;
    }
    return static_cast<FrameChoice::Mode>(found - kNames.begin());
}
