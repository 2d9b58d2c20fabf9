// The picks that look at what frames show, each a strategy of its own over the interval rule:
// told every frame of the range in order, measured on its small grey copy, each says which
// frames are kept.
#pragma once

#include <cstdint>
#include <memory>

#include <opencv2/core.hpp>

#include "walk/frame_analysis.h"
#include "walk/frame_pick.h"
#include "walk/interval_rule.h"

// What a pick makes of a frame.
struct PickVerdict {
    bool keepHeld = false;  // the frame held so far is kept first: its stretch has ended
    bool keep = false;      // kept now
    bool hold = false;      // held in place of the one held so far, the best of its stretch
    bool operator==(const PickVerdict&) const = default;
};

// What a pick measures of a frame's grey copy; each pick fills in what it looks at.
struct FrameMeasures {
    double sharpness = 0.0;  // Sharpness
    ToneHistogram tones{};   // TonesOf
    uint64_t hash = 0;       // PictureHash
};

class PickStrategy {
public:
    virtual ~PickStrategy() = default;
    // What this pick looks at in `grey`. Safe on any thread, several at once: the frames are
    // measured beside the decoding and judged in their order.
    virtual FrameMeasures Measure(const cv::Mat& grey) const = 0;
    // The frame at `index`, measured; `lastKept`: the last frame kept. Called in the order of the
    // frames.
    virtual PickVerdict JudgeMeasured(int index, const FrameMeasures& measures, int lastKept) = 0;
    // Both at once.
    PickVerdict Judge(int index, const cv::Mat& grey, int lastKept) {
        return JudgeMeasured(index, Measure(grey), lastKept);
    }
};

// One image per stretch of one interval: its frame with the most detail (Sharpness), the first of
// equals, held until the stretch ends.
class SharpestPick final : public PickStrategy {
public:
    explicit SharpestPick(const IntervalRule& interval) : m_interval(interval) {}
    FrameMeasures Measure(const cv::Mat& grey) const override;
    PickVerdict JudgeMeasured(int index, const FrameMeasures& measures, int lastKept) override;

private:
    const IntervalRule& m_interval;
    bool m_judged = false;
    long long m_stretch = 0;
    bool m_holding = false;
    double m_best = 0.0;
};

// The range's first frame and the first frame of each shot after it: a cut (tones further than
// the threshold from the frame before's, ToneDistance) at least one interval after the last
// image kept.
class ShotsPick final : public PickStrategy {
public:
    ShotsPick(const IntervalRule& interval, double threshold)
        : m_interval(interval), m_threshold(threshold) {}
    FrameMeasures Measure(const cv::Mat& grey) const override;
    PickVerdict JudgeMeasured(int index, const FrameMeasures& measures, int lastKept) override;

private:
    const IntervalRule& m_interval;
    double m_threshold;
    bool m_judged = false;
    ToneHistogram m_tones{};
};

// The interval's frames, each passed over while its hash lies within `distance` bits of the last
// image kept's (HashDistance).
class DistinctPick final : public PickStrategy {
public:
    DistinctPick(const IntervalRule& interval, int distance)
        : m_interval(interval), m_distance(distance) {}
    FrameMeasures Measure(const cv::Mat& grey) const override;
    PickVerdict JudgeMeasured(int index, const FrameMeasures& measures, int lastKept) override;

private:
    const IntervalRule& m_interval;
    int m_distance;
    bool m_judged = false;
    int m_lastCandidate = 0;
    uint64_t m_keptHash = 0;
};

// The strategy of a pick that looks at frames; none for the interval alone. `interval` must
// outlive it.
std::unique_ptr<PickStrategy> MakePickStrategy(const FramePick& pick, const IntervalRule& interval);
