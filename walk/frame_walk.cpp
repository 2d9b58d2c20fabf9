// The walk over a frame range that the runs in the window and the batch share.
#include "walk/frame_walk.h"

#include <algorithm>
#include <climits>
#include <deque>

#include "source/movie_capture.h"
#include "walk/frame_analysis.h"

namespace {

// index + step without overflow: a huge interval walks past every frame instead of wrapping.
int Advance(int index, int step) {
    const long long next = static_cast<long long>(index) + step;
    return next > INT_MAX ? INT_MAX : static_cast<int>(next);
}

// Which frames of the range are kept, apart from the start mark's frame and a save request: every
// step-th from the last kept, or the frames on the movie's clock.
class KeepRule {
public:
    explicit KeepRule(const WalkRange& range) : m_range(range) {
        if (range.clock != nullptr) {
            m_onClock = FramesOnClock(*range.clock, range.firstFrame, range.lastFrame);
        }
    }
    bool LooksAtFrames() const { return m_range.pick.LooksAtFrames(); }

    // What a pick that looks at frames makes of a frame.
    struct Verdict {
        bool keepHeld = false;  // the frame held so far is kept first: its stretch has ended
        bool keep = false;      // kept now
        bool hold = false;      // held in place of the one held so far, the best of its stretch
    };
    // The frame at `index`, measured on its grey copy; `lastKept`: the last frame kept.
    Verdict Judge(int index, const cv::Mat& grey, int lastKept, const WalkShared& shared) {
        Verdict verdict;
        const bool first = !m_judged;
        m_judged = true;
        switch (m_range.pick.mode) {
            case FramePick::Mode::Interval:
                break;
            case FramePick::Mode::Sharpest: {
                const long long stretch = Stretch(index);
                if (first || stretch != m_stretch) {
                    verdict.keepHeld = m_holding;
                    m_holding = false;
                    m_stretch = stretch;
                }
                const double sharpness = Sharpness(grey);
                if (!m_holding || sharpness > m_best) {
                    m_best = sharpness;
                    m_holding = true;
                    verdict.hold = true;
                }
                break;
            }
            case FramePick::Mode::Shots: {
                const ToneHistogram tones = TonesOf(grey);
                const bool cut =
                    !first && ToneDistance(m_tones, tones) > m_range.pick.shotThreshold;
                m_tones = tones;
                verdict.keep = first || (cut && IntervalAfter(lastKept, index));
                break;
            }
            case FramePick::Mode::Distinct:
                if (first || Candidate(index)) {
                    m_lastCandidate = index;
                    const uint64_t hash = PictureHash(grey);
                    verdict.keep =
                        first || HashDistance(hash, m_keptHash) > m_range.pick.distinctDistance;
                    if (verdict.keep) {
                        m_keptHash = hash;
                    }
                }
                break;
        }
        // A save request keeps the frame as it is, and leaves what is held alone.
        if (shared.saveNow && !verdict.keep) {
            verdict.keep = true;
            verdict.hold = false;
        }
        return verdict;
    }
    // The save test: the frame at `index` is kept.
    bool Kept(int index, int start, int lastKept, const WalkShared& shared) const {
        if (index == start || shared.saveNow) {
            return true;
        }
        if (m_range.clock != nullptr) {
            return std::binary_search(m_onClock.begin(), m_onClock.end(), index);
        }
        return static_cast<long long>(index) >= static_cast<long long>(lastKept) + m_range.step;
    }
    // The frame that fast mode reads after `index`: past every frame when none is left.
    int FastNext(int index) const {
        if (m_range.clock != nullptr) {
            const auto next = std::upper_bound(m_onClock.begin(), m_onClock.end(), index);
            return next == m_onClock.end() ? INT_MAX : *next;
        }
        return Advance(index, m_range.step);
    }
    // How far through the range `index` stands on the clock, when there is one.
    std::optional<double> ClockShare(int index) const {
        if (m_range.clock == nullptr) {
            return std::nullopt;
        }
        const std::vector<double>& seconds = m_range.clock->times->seconds;
        const auto at = [&](int frame) {
            return seconds[static_cast<size_t>(
                std::clamp(frame, 0, static_cast<int>(seconds.size()) - 1))];
        };
        const double span = at(m_range.lastFrame) - at(m_range.firstFrame);
        return span > 0.0 ? std::clamp((at(index) - at(m_range.firstFrame)) / span, 0.0, 1.0) : 1.0;
    }

private:
    double Seconds(int index) const {
        const std::vector<double>& seconds = m_range.clock->times->seconds;
        return seconds[static_cast<size_t>(
            std::clamp(index, 0, static_cast<int>(seconds.size()) - 1))];
    }
    // The interval counted from the range's first frame that `index` lies in.
    long long Stretch(int index) const {
        if (m_range.clock != nullptr) {
            return static_cast<long long>(std::floor(
                (Seconds(index) - Seconds(m_range.firstFrame)) / m_range.clock->seconds + 1e-6));
        }
        return (static_cast<long long>(index) - m_range.firstFrame) / m_range.step;
    }
    // Whether `index` lies at least one interval after `from`.
    bool IntervalAfter(int from, int index) const {
        if (m_range.clock != nullptr) {
            return Seconds(index) - Seconds(from) >= m_range.clock->seconds - 1e-6;
        }
        return static_cast<long long>(index) - from >= m_range.step;
    }
    // Whether `index` is one of the interval's frames, after the last of them at m_lastCandidate.
    bool Candidate(int index) const {
        if (m_range.clock != nullptr) {
            return std::binary_search(m_onClock.begin(), m_onClock.end(), index);
        }
        return IntervalAfter(m_lastCandidate, index);
    }

    const WalkRange& m_range;
    std::vector<int> m_onClock;  // sorted
    // What the picks have seen so far.
    bool m_judged = false;
    long long m_stretch = 0;
    bool m_holding = false;
    double m_best = 0.0;
    ToneHistogram m_tones{};
    int m_lastCandidate = 0;
    uint64_t m_keptHash = 0;
};

// The progress of kept frames, each shown once the target says its frame has settled, so that
// no progress counts a frame that may yet fail.
class SettledProgress {
public:
    void Add(WalkProgress progress) {
        m_waiting.push_back(progress);
        ++m_handedOver;
    }
    int HandedOver() const { return m_handedOver; }
    // Shows the progress of the frames settled by now, and says how the target stands.
    WalkTarget::Settlement ShowSettled(const WalkTarget& target, WalkDisplay& display) {
        WalkTarget::Settlement settlement = target.Settled(m_handedOver);
        settlement.settled = std::min(settlement.settled, m_handedOver);
        while (m_shown < settlement.settled) {
            display.ShowProgress(m_waiting.front());
            m_waiting.pop_front();
            ++m_shown;
        }
        return settlement;
    }

private:
    std::deque<WalkProgress> m_waiting;
    int m_handedOver = 0;
    int m_shown = 0;
};

}  // namespace

WalkResult WalkFrames(MovieCapture& capture, const WalkRange& range, const WalkShared& shared,
                      WalkTarget& target, WalkDisplay& display) {
    WalkResult result;
    // Below the largest int, so that the saturating advance always leaves the range.
    const int lastFrame = std::min(range.lastFrame, INT_MAX - 1);
    int index = range.firstFrame;
    int lastKept = range.firstFrame;
    cv::Mat frame;
    SettledProgress progress;
    KeepRule rule(range);
    const bool looks = rule.LooksAtFrames();
    const cv::Size analysisSize = AnalysisSize(capture.FrameWidth(), capture.FrameHeight());
    cv::Mat grey;
    // The best frame of the stretch so far, converted, while a pick holds one.
    cv::Mat held;
    int heldIndex = 0;
    int heldStart = 0;
    // Why a frame could not be kept, when the target said so at once.
    std::optional<platform::WriteFailure> refused;
    // A frame without a picture (one that does not decode, or an index before the first frame):
    // the target decides whether the walk ends there or moves on to the next index, without
    // showing or counting.
    const auto endsAtEmptyFrame = [&](ReadOutcome read) {
        if (read == ReadOutcome::Undecodable) {
            result.unreadable.Add(index);
        }
        if (target.OnEmptyFrame() == WalkTarget::EmptyFrame::End) {
            result.end = WalkEnd::EmptyFrame;
            return true;
        }
        // No pause before the next index: a movie file read again gives the same bytes, so a
        // damaged stretch of a thousand frames would only cost a hundred seconds of waiting.
        ++index;
        return false;
    };
    // Hands a frame to the target; false when the target refused it.
    const auto keep = [&](cv::Mat&& picture, int at, int start) {
        refused = target.Keep(std::move(picture), at);
        // The walk keeps no reference to a frame handed over, taken or not.
        picture.release();
        if (refused) {
            result.end = WalkEnd::KeepFailed;
            return false;
        }
        progress.Add({progress.HandedOver() + 1, at, start, lastFrame, rule.ClockShare(at)});
        progress.ShowSettled(target, display);
        lastKept = at;
        return true;
    };
    // The decoder's threads may have slept since they last decoded, and would wake crowded on one
    // core.
    capture.RenewRestedDecoderThreads();
    capture.SeekFrame(index);
    while (index <= lastFrame) {
        if (progress.ShowSettled(target, display).failure) {
            result.end = WalkEnd::KeepFailed;
            break;
        }
        // Every frame is decoded; only the frames shown or kept are converted into pictures.
        ReadOutcome read = capture.Grab();
        if (shared.stopped || read == ReadOutcome::Interrupted) {
            result.end = WalkEnd::Stopped;
            break;
        }
        // Nothing follows in the movie, whatever index the end mark has.
        if (read == ReadOutcome::Ended) {
            result.end = WalkEnd::MovieEnded;
            // Frames that the movie counts for certain but that never came (a file cut short
            // after its index): none of them can be read.
            if (capture.FrameTableComplete()) {
                for (int missing = index; missing <= std::min(lastFrame, capture.FrameCount() - 1);
                     ++missing) {
                    result.unreadable.Add(missing);
                }
            }
            break;
        }
        // Picks that look at frames decode every frame, whatever the mode.
        const int following = shared.fastMode && !looks ? rule.FastNext(index) : Advance(index, 1);
        KeepRule::Verdict verdict;
        if (looks && read == ReadOutcome::Frame) {
            read = capture.RetrieveGrabbedGrey(grey, analysisSize);
            if (read != ReadOutcome::Frame) {
                if (endsAtEmptyFrame(read)) {
                    break;
                }
                continue;
            }
            verdict = rule.Judge(index, grey, lastKept, shared);
            if (verdict.keepHeld && !keep(std::move(held), heldIndex, heldStart)) {
                break;
            }
        }
        const bool show = read == ReadOutcome::Frame && display.WantsFrame(following > lastFrame);
        // A frame that is likely to be kept is converted whole and shown from a copy of its own;
        // another only at the size it is shown at.
        const bool likelyKept =
            show && (looks ? verdict.keep || verdict.hold
                           : rule.Kept(index, shared.startMark, lastKept, shared));
        if (show) {
            read = likelyKept ? capture.RetrieveGrabbed(frame)
                              : capture.RetrieveGrabbedHalved(frame, display.ShownSize());
        }
        if (read != ReadOutcome::Frame) {
            if (endsAtEmptyFrame(read)) {
                break;
            }
            continue;
        }

        if (show) {
            // Never a yield after it: on a busy core a yield hands the rest of the slice to
            // whatever else runs there, low-priority processes included, and the decoder's
            // threads then wait for the next packet; the window's thread is woken by the event
            // posted and the scheduler lets it in without one.
            display.ShowFrame(likelyKept ? frame.clone() : std::move(frame));
        }

        const int start = shared.startMark;
        // A frame kept but not converted yet (or handed to the display) is converted now; one
        // that cannot be (a damaged frame) reads as empty, as a read would have given it.
        const bool kept =
            looks ? verdict.keep || verdict.hold : rule.Kept(index, start, lastKept, shared);
        if (kept && frame.empty()) {
            read = capture.RetrieveGrabbed(frame);
            if (read != ReadOutcome::Frame) {
                if (endsAtEmptyFrame(read)) {
                    break;
                }
                continue;
            }
        }
        if (verdict.hold) {
            held = std::move(frame);
            heldIndex = index;
            heldStart = start;
        } else if (kept) {
            shared.saveNow = false;
            if (!keep(std::move(frame), index, start)) {
                break;
            }
        }

        // Fast mode as it stands now: the user may switch it during the turn.
        if (shared.fastMode && !looks) {
            index = rule.FastNext(index);
            // Past the end mark there is nothing more to read.
            if (index <= lastFrame) {
                capture.SeekFrame(index);
            }
        } else {
            index = Advance(index, 1);
        }
        shared.position = std::min(index, lastFrame);
        display.RepaintBar();
        // The walk keeps no frame past its turn; the next read fills a buffer of its own.
        frame.release();
    }
    // The stretch at the range's end (or the movie's) has ended too; after a stop it is left
    // unfinished.
    if (!held.empty() && (result.end == WalkEnd::RangeDone || result.end == WalkEnd::MovieEnded)) {
        keep(std::move(held), heldIndex, heldStart);
    }
    // The walk ends when every frame it kept has settled.
    target.Finish();
    WalkTarget::Settlement settlement = progress.ShowSettled(target, display);
    result.kept = settlement.settled;
    // A frame handed over before the one refused came first.
    result.failure = settlement.failure ? std::move(settlement.failure) : std::move(refused);
    if (result.failure) {
        result.end = WalkEnd::KeepFailed;
    }
    result.lastIndex = index;
    return result;
}
