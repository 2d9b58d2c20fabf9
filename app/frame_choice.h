// The window's choice of the frames a run keeps: every interval's frame, a pick by what frames
// show, N evenly spread, or the keyframes; how each meets fast mode and the bar's estimate.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "source/frame_times.h"
#include "walk/frame_pick.h"

struct FrameChoice {
    // In the order the window lists them.
    enum class Mode { Interval, Sharpest, Shots, Distinct, Evenly, Keyframes };
    static constexpr int kModes = 6;
    static constexpr int kDefaultCount = 100;
    static constexpr int kMaxCount = 1000000;

    Mode mode = Mode::Interval;
    int count = kDefaultCount;  // Evenly: the images, 1 … kMaxCount

    // The pick within the interval (Interval for the listed choices).
    FramePick Pick() const;
    // Only the interval's frames are read by fast mode's jumps; the picks read every frame and
    // the listed choices jump in either mode.
    bool FastModeApplies() const { return mode == Mode::Interval; }
    // Whether frames are listed in place of the interval: N evenly spread, the keyframes.
    bool ListsFrames() const { return mode == Mode::Evenly || mode == Mode::Keyframes; }
    // The frames listed from `first` to `last` (included) in place of the interval, or null
    // for the choices that keep by the interval.
    std::shared_ptr<const std::vector<int>> Listed(const FrameTimes& times, int first,
                                                   int last) const;

    friend bool operator==(const FrameChoice&, const FrameChoice&) = default;
};

// The word a choice is remembered by ("interval", "sharpest", …), and back: nothing for a word
// that is none.
const char* NameOf(FrameChoice::Mode mode);
std::optional<FrameChoice::Mode> FrameChoiceModeNamed(const std::string& name);
