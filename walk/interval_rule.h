// The interval rule of a walk: which frames of a range lie on the interval (every step-th counted
// from a frame, or the frames on the movie's clock), where fast mode reads next, the stretches of
// one interval that the picks look within, and how far through the range a frame stands. A list
// of frames (N evenly spread, given places, the keyframes) takes the interval's place.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "walk/frame_clock.h"

class IntervalRule {
public:
    // The range from `first` to `last` (included); `step` (at least 1) is used when there is no
    // clock.
    // `listed`: the frames kept, rising, in place of the step and the clock; null for none.
    IntervalRule(int first, int last, int step, std::shared_ptr<const ClockInterval> clock,
                 std::shared_ptr<const std::vector<int>> listed = nullptr);

    // Whether a list of frames takes the interval's place: only its frames are kept (the start
    // mark's frame too only when listed), and the walk jumps from one to the next.
    bool Listed() const { return m_listed; }

    // Whether `index` lies on the interval counted from `after`: at least a step past it, or,
    // with a clock, one of the frames on it.
    bool OnInterval(int index, int after) const;
    // The frame that fast mode reads after `index`: past every frame when none is left.
    int FastNext(int index) const;
    // How far through the range `index` stands on the clock, when there is one.
    std::optional<double> ClockShare(int index) const;
    // The stretch of one interval, counted from the range's first frame, that `index` lies in.
    long long Stretch(int index) const;
    // Whether `index` lies at least one interval after `from` (with a clock: in seconds).
    bool IntervalAfter(int from, int index) const;

private:
    double Seconds(int index) const;

    int m_first;
    int m_last;
    int m_step;
    std::shared_ptr<const ClockInterval> m_clock;
    bool m_listed = false;
    std::vector<int> m_onClock;  // sorted: the frames on the clock, or the frames listed
};
