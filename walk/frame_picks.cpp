// The picks' strategies.
#include "walk/frame_picks.h"

#include <algorithm>
#include <cmath>

FrameMeasures SharpestPick::Measure(const cv::Mat& grey) const {
    FrameMeasures measures;
    measures.sharpness = Sharpness(grey);
    return measures;
}

PickVerdict SharpestPick::JudgeMeasured(int index, const FrameMeasures& measures,
                                        const std::vector<FrameMeasures>&, int) {
    PickVerdict verdict;
    const long long stretch = m_interval.Stretch(index);
    if (!m_judged || stretch != m_stretch) {
        verdict.keepHeld = m_holding;
        m_holding = false;
        m_stretch = stretch;
    }
    m_judged = true;
    const double sharpness = measures.sharpness;
    if (!m_holding || sharpness > m_best) {
        m_best = sharpness;
        m_holding = true;
        verdict.hold = true;
    }
    return verdict;
}

FrameMeasures ShotsPick::Measure(const cv::Mat& grey) const {
    FrameMeasures measures;
    measures.tones = TonesOf(grey);
    measures.blank = IsBlank(grey);
    return measures;
}

bool ShotsPick::StandsOut(double change, const std::vector<double>& before,
                          std::vector<double> after) const {
    double limit = m_margin;
    if (!before.empty()) {
        double sum = 0.0;
        for (const double other : before) {
            sum += other;
        }
        const double mean = sum / static_cast<double>(before.size());
        double squares = 0.0;
        for (const double other : before) {
            squares += (other - mean) * (other - mean);
        }
        const double spread = std::sqrt(squares / static_cast<double>(before.size()));
        limit = mean + std::max(kSpread * spread, m_margin);
    }
    if (!after.empty()) {
        // The middle one: the next cut, as one of them, moves it not.
        std::nth_element(after.begin(),
                         after.begin() + static_cast<std::ptrdiff_t>(after.size() / 2),
                         after.end());
        limit = std::max(limit, after[after.size() / 2] + m_margin);
    }
    return change > limit;
}

PickVerdict ShotsPick::JudgeMeasured(int index, const FrameMeasures& measures,
                                     const std::vector<FrameMeasures>& following, int lastKept) {
    PickVerdict verdict;
    const bool first = !m_judged;
    m_judged = true;
    // A picture held for a shot that started at a blank frame is kept now.
    if (m_pictureHeld >= 0) {
        verdict.keepHeld = true;
        lastKept = m_pictureHeld;
        m_pictureHeld = -1;
    }
    const double change = first ? 0.0 : ToneDistance(m_tones, measures.tones);
    bool cut = false;
    if (!first) {
        std::vector<double> after;
        const ToneHistogram* before = &measures.tones;
        for (const FrameMeasures& next : following) {
            after.push_back(ToneDistance(*before, next.tones));
            before = &next.tones;
        }
        // The nearest of the frames after it: a new shot stays near its first frame.
        double settled = 0.0;
        for (std::size_t k = 0; k < following.size(); ++k) {
            const double distance = ToneDistance(measures.tones, following[k].tones);
            settled = k == 0 ? distance : std::min(settled, distance);
        }
        cut = index - m_shotStart >= kShortestShot &&
              StandsOut(change, m_changes, std::move(after)) && change > settled + m_margin;
        // Undone within the frames ahead: a flash, not a cut.
        for (const FrameMeasures& next : following) {
            cut = cut && ToneDistance(m_tones, next.tones) > m_margin;
        }
    }
    // Pictures after blank frames: a new shot, unless the blanks were a flash over one.
    const bool afterBlanks = !measures.blank && m_blankRun > 0 &&
                             (!m_pictureBefore || m_blankRun > static_cast<int>(kLookahead) ||
                              ToneDistance(m_tonesBeforeBlank, measures.tones) > m_margin);
    // Whether this frame may start a shot: none is waiting for its first picture.
    bool open = true;
    if (m_blankStart >= 0) {
        if (m_interval.IntervalAfter(m_blankStart, index) && index - m_blankStart > kBlankWait) {
            // No picture within the interval: the blank frame stays the shot's image.
            verdict.keepHeld = true;
            lastKept = m_blankStart;
            m_blankStart = -1;
        } else if (!measures.blank) {
            // The shot's first picture, in place of its blank frame.
            verdict.hold = true;
            m_pictureHeld = index;
            m_blankStart = -1;
            open = false;
        } else {
            open = false;
        }
    }
    if (open && (first || ((cut || afterBlanks) && m_interval.IntervalAfter(lastKept, index)))) {
        if (measures.blank) {
            verdict.hold = true;
            m_blankStart = index;
        } else {
            verdict.keep = true;
        }
    }
    // The changes looked behind to are those of the shot this frame is in.
    if (cut || afterBlanks) {
        m_shotStart = index;
        m_changes.clear();
    } else if (!first) {
        m_changes.push_back(change);
        if (m_changes.size() > kLookBehind) {
            m_changes.erase(m_changes.begin());
        }
    }
    if (measures.blank) {
        ++m_blankRun;
    } else {
        m_blankRun = 0;
        m_pictureBefore = true;
        m_tonesBeforeBlank = measures.tones;
    }
    m_tones = measures.tones;
    return verdict;
}

FrameMeasures DistinctPick::Measure(const cv::Mat& grey) const {
    FrameMeasures measures;
    measures.hash = PictureHash(grey);
    return measures;
}

PickVerdict DistinctPick::JudgeMeasured(int index, const FrameMeasures& measures,
                                        const std::vector<FrameMeasures>&, int) {
    PickVerdict verdict;
    const bool first = !m_judged;
    m_judged = true;
    if (first || m_interval.OnInterval(index, m_lastCandidate)) {
        m_lastCandidate = index;
        const uint64_t hash = measures.hash;
        verdict.keep = first || HashDistance(hash, m_keptHash) > m_distance;
        if (verdict.keep) {
            m_keptHash = hash;
        }
    }
    return verdict;
}

std::unique_ptr<PickStrategy> MakePickStrategy(const FramePick& pick,
                                               const IntervalRule& interval) {
    switch (pick.mode) {
        case FramePick::Mode::Interval:
            break;
        case FramePick::Mode::Sharpest:
            return std::make_unique<SharpestPick>(interval);
        case FramePick::Mode::Shots:
            return std::make_unique<ShotsPick>(interval, pick.shotThreshold);
        case FramePick::Mode::Distinct:
            return std::make_unique<DistinctPick>(interval, pick.distinctDistance);
    }
    return nullptr;
}
