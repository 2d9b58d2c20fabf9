// How a run chooses the frames it keeps: at the interval, or by what the frames show.
#pragma once

// A cut is a frame whose tones (ToneDistance) lie at least this much further from the frame
// before's than the changes between the frames around it do (see ShotsPick).
inline constexpr double kDefaultShotThreshold = 0.12;
// A frame whose hash (HashDistance) lies within this many bits of the last image kept is a
// near-duplicate.
inline constexpr int kDefaultDistinctDistance = 6;

struct FramePick {
    enum class Mode {
        Interval,  // every interval's frame (every step-th, or on the movie's clock)
        // Each stretch of one interval gives one image: its frame with the most detail (Sharpness),
        // the first of equals.
        Sharpest,
        // The range's first frame and the first frame of each shot after it, a shot starting at a
        // cut (a change that stands out from the changes around it, or the end of a fade from
        // black) at least one interval after the last image kept.
        Shots,
        // The interval's frames, each passed over while it looks like the last image kept.
        Distinct,
    };
    Mode mode = Mode::Interval;
    double shotThreshold = kDefaultShotThreshold;     // Shots: 0 … 1
    int distinctDistance = kDefaultDistinctDistance;  // Distinct: 0 … 64

    // The modes that look at what frames show decode every frame: fast mode does not apply.
    bool LooksAtFrames() const { return mode != Mode::Interval; }
};
