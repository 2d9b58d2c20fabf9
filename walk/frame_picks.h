// The picks that look at what frames show, each a strategy of its own over the interval rule:
// told every frame of the range in order, measured on its small grey copy, each says which
// frames are kept.
#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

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
    bool blank = false;      // IsBlank
};

class PickStrategy {
public:
    virtual ~PickStrategy() = default;
    // What this pick looks at in `grey`. Safe on any thread, several at once: the frames are
    // measured beside the decoding and judged in their order.
    virtual FrameMeasures Measure(const cv::Mat& grey) const = 0;
    // How many frames after a frame the pick looks at to judge it.
    virtual std::size_t Lookahead() const { return 0; }
    // The frame at `index`, measured; `following`: the measures of the frames after it, as many
    // as Lookahead() says (fewer at the range's end); `lastKept`: the last frame kept. Called in
    // the order of the frames.
    virtual PickVerdict JudgeMeasured(int index, const FrameMeasures& measures,
                                      const std::vector<FrameMeasures>& following,
                                      int lastKept) = 0;
    // Measured and judged at once, without looking ahead.
    PickVerdict Judge(int index, const cv::Mat& grey, int lastKept) {
        return JudgeMeasured(index, Measure(grey), {}, lastKept);
    }
};

// One image per stretch of one interval: its frame with the most detail (Sharpness), the first of
// equals, held until the stretch ends.
class SharpestPick final : public PickStrategy {
public:
    explicit SharpestPick(const IntervalRule& interval) : m_interval(interval) {}
    FrameMeasures Measure(const cv::Mat& grey) const override;
    PickVerdict JudgeMeasured(int index, const FrameMeasures& measures,
                              const std::vector<FrameMeasures>& following, int lastKept) override;

private:
    const IntervalRule& m_interval;
    bool m_judged = false;
    long long m_stretch = 0;
    bool m_holding = false;
    double m_best = 0.0;
};

// The range's first frame and the first frame of each shot after it, at least one interval after
// the last image kept. A shot starts
// - at a cut: a frame whose tones lie further from the frame before's (ToneDistance) than the
//   changes between the frames of its shot before it do (up to kLookBehind of them: by `margin`
//   and by kSpread times their spread above their mean) and than those between the kLookahead
//   frames after it (by `margin` above their middle one), so that a cut stands out from the
//   motion and noise of the shots on either side, whatever they are; and further, by `margin`,
//   than the frame lies from the nearest of those frames: a new shot stays near its first frame,
//   where a fade's changes go on. A change that the kLookahead frames after it undo (a flash, a
//   frame dropped in) is none;
// - or where a picture comes after blank frames (IsBlank): a fade from black, or a cut to black
//   and back, is one cut; blank frames that last no longer than a flash and are followed by the
//   picture before them are none.
// A blank frame is the image of a shot only where no picture follows within one interval and
// kBlankWait frames: else the first picture after it is.
class ShotsPick final : public PickStrategy {
public:
    static constexpr std::size_t kLookBehind = 8;
    static constexpr std::size_t kLookahead = 3;
    static constexpr double kSpread = 4.0;
    // No cut comes sooner than this many frames after the last shot's start (a fade's last steps
    // may still stand out).
    static constexpr int kShortestShot = 6;
    // The frames a shot that starts blank waits at least for its first picture.
    static constexpr int kBlankWait = 24;

    ShotsPick(const IntervalRule& interval, double margin)
        : m_interval(interval), m_margin(margin) {}
    FrameMeasures Measure(const cv::Mat& grey) const override;
    std::size_t Lookahead() const override { return kLookahead; }
    PickVerdict JudgeMeasured(int index, const FrameMeasures& measures,
                              const std::vector<FrameMeasures>& following, int lastKept) override;

private:
    // Whether a change stands out from the changes of the shot before it (its mean, by its
    // spread) and from those after it (their middle one), by at least the margin.
    bool StandsOut(double change, const std::vector<double>& before,
                   std::vector<double> after) const;

    const IntervalRule& m_interval;
    double m_margin;
    bool m_judged = false;
    int m_shotStart = INT_MIN / 2;  // where the last shot started by a cut
    ToneHistogram m_tones{};        // the frame before's
    std::vector<double> m_changes;  // the last kLookBehind changes, oldest first
    // Blank frames since the last picture, and that picture's tones.
    int m_blankRun = 0;
    bool m_pictureBefore = false;
    ToneHistogram m_tonesBeforeBlank{};
    // A shot started at this blank frame, held while a picture may follow within the interval.
    int m_blankStart = -1;
    // A picture held in place of that blank frame, kept at the next frame (-1: none).
    int m_pictureHeld = -1;
};

// The interval's frames, each passed over while its hash lies within `distance` bits of the last
// image kept's (HashDistance).
class DistinctPick final : public PickStrategy {
public:
    DistinctPick(const IntervalRule& interval, int distance)
        : m_interval(interval), m_distance(distance) {}
    FrameMeasures Measure(const cv::Mat& grey) const override;
    PickVerdict JudgeMeasured(int index, const FrameMeasures& measures,
                              const std::vector<FrameMeasures>& following, int lastKept) override;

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
