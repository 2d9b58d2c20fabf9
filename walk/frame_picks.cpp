// The picks' strategies.
#include "walk/frame_picks.h"

PickVerdict SharpestPick::Judge(int index, const cv::Mat& grey, int) {
    PickVerdict verdict;
    const long long stretch = m_interval.Stretch(index);
    if (!m_judged || stretch != m_stretch) {
        verdict.keepHeld = m_holding;
        m_holding = false;
        m_stretch = stretch;
    }
    m_judged = true;
    const double sharpness = Sharpness(grey);
    if (!m_holding || sharpness > m_best) {
        m_best = sharpness;
        m_holding = true;
        verdict.hold = true;
    }
    return verdict;
}

PickVerdict ShotsPick::Judge(int index, const cv::Mat& grey, int lastKept) {
    PickVerdict verdict;
    const bool first = !m_judged;
    m_judged = true;
    const ToneHistogram tones = TonesOf(grey);
    const bool cut = !first && ToneDistance(m_tones, tones) > m_threshold;
    m_tones = tones;
    verdict.keep = first || (cut && m_interval.IntervalAfter(lastKept, index));
    return verdict;
}

PickVerdict DistinctPick::Judge(int index, const cv::Mat& grey, int) {
    PickVerdict verdict;
    const bool first = !m_judged;
    m_judged = true;
    if (first || m_interval.OnInterval(index, m_lastCandidate)) {
        m_lastCandidate = index;
        const uint64_t hash = PictureHash(grey);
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
