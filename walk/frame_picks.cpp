// The picks' strategies.
#include "walk/frame_picks.h"

FrameMeasures SharpestPick::Measure(const cv::Mat& grey) const {
    FrameMeasures measures;
    measures.sharpness = Sharpness(grey);
    return measures;
}

PickVerdict SharpestPick::JudgeMeasured(int index, const FrameMeasures& measures, int) {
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
    return measures;
}

PickVerdict ShotsPick::JudgeMeasured(int index, const FrameMeasures& measures, int lastKept) {
    PickVerdict verdict;
    const bool first = !m_judged;
    m_judged = true;
    const bool cut = !first && ToneDistance(m_tones, measures.tones) > m_threshold;
    m_tones = measures.tones;
    verdict.keep = first || (cut && m_interval.IntervalAfter(lastKept, index));
    return verdict;
}

FrameMeasures DistinctPick::Measure(const cv::Mat& grey) const {
    FrameMeasures measures;
    measures.hash = PictureHash(grey);
    return measures;
}

PickVerdict DistinctPick::JudgeMeasured(int index, const FrameMeasures& measures, int) {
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
