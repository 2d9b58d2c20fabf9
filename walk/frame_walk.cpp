// The walk over a frame range that the runs in the window and the batch share.
#include "walk/frame_walk.h"

#include <algorithm>
#include <climits>
#include <deque>

#include <opencv2/imgproc.hpp>

#include "walk/interval_rule.h"
#include "walk/movie_end.h"
#include "walk/pick_walk.h"
#include "walk/settled_progress.h"

namespace {

// The most frames that the decoders ahead are given at once: fast mode reads on by itself past
// them.
constexpr std::size_t kMostAhead = std::size_t{1} << 20;
// The most times a walk plans its frames ahead: again where fast mode goes on from a frame after
// an empty one.
constexpr int kMostPlans = 8;

// index + 1 without overflow: the walk leaves the range past the largest int.
int Next(int index) {
    return index == INT_MAX ? INT_MAX : index + 1;
}

// For the walk's length, where every frame listed is a keyframe: the source may decode the
// keyframes alone, the frames between them left out.
class KeyframesAlone {
public:
    KeyframesAlone(WalkSource& source, const std::vector<int>* listed) : m_source(source) {
        m_on = listed != nullptr && !listed->empty() &&
               std::all_of(listed->begin(), listed->end(),
                           [&](int frame) { return source.IsKeyframe(frame); });
        if (m_on) {
            m_source.DecodeKeyframesOnly(true);
        }
    }
    ~KeyframesAlone() {
        if (m_on) {
            m_source.DecodeKeyframesOnly(false);
        }
    }
    KeyframesAlone(const KeyframesAlone&) = delete;
    KeyframesAlone& operator=(const KeyframesAlone&) = delete;
    bool On() const { return m_on; }

private:
    WalkSource& m_source;
    bool m_on = false;
};

}  // namespace

WalkResult WalkFrames(MovieCapture& capture, const WalkRange& range, const WalkShared& shared,
                      WalkTarget& target, WalkDisplay& display) {
    CaptureSource source(capture);
    return WalkFrames(source, range, shared, target, display);
}

WalkResult WalkFrames(WalkSource& source, const WalkRange& range, const WalkShared& shared,
                      WalkTarget& target, WalkDisplay& display) {
    // A pick that looks at frames has a walk of its own; none keeps with frames listed.
    if (range.pick.LooksAtFrames() && range.listed == nullptr) {
        return WalkPicks(source, range, shared, target, display);
    }
    WalkResult result;
    // Below the largest int, so that the saturating advance always leaves the range.
    const int lastFrame = std::min(range.lastFrame, INT_MAX - 1);
    cv::Mat frame;
    SettledProgress progress;
    const IntervalRule rule(range.firstFrame, range.lastFrame, range.step, range.clock,
                            range.listed);
    const KeyframesAlone keyframesAlone(source, range.listed.get());
    // Frames listed start at the first of them.
    int index = rule.Listed() ? rule.FastNext(range.firstFrame - 1) : range.firstFrame;
    int lastKept = range.firstFrame;
    // Listed frames are read by jumps from one to the next, in either mode.
    const auto jumps = [&] { return shared.fastMode || rule.Listed(); };
    // The size a frame shown is converted at: the display's, where it is smaller than the frame's
    // own (none: the frame's own size).
    const cv::Size ownSize(source.FrameWidth(), source.FrameHeight());
    const cv::Size shownSize = display.ShownSize();
    const cv::Size showAt =
        !shownSize.empty() && shownSize.area() < ownSize.area() ? shownSize : cv::Size();
    // The turn before met a frame without a picture and moved on to the next index.
    bool afterEmptyFrame = false;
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
        afterEmptyFrame = true;
        return false;
    };
    // The save test of the interval rule: the start mark's frame, a save request, or the
    // interval's next frame.
    const auto KeptAtInterval = [&](int at, int start) {
        return (at == start && !rule.Listed()) || shared.saveNow || rule.OnInterval(at, lastKept);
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
    source.RenewRestedDecoderThreads();
    if (index <= lastFrame) {
        source.SeekFrame(index);
    }
    // The frames that fast mode jumps to, decoded ahead by several decoders at once where that
    // pays, for as long as the walk goes where they lie.
    std::unique_ptr<PieceDecoders> ahead;
    int plansLeft = kMostPlans;
    const auto planAhead = [&] {
        ahead.reset();
        // Normal mode shows every frame it reads, one decoder on every core reading on.
        // Keyframes decoded alone cost one decoding each already.
        if (!jumps() || keyframesAlone.On() || index > lastFrame || plansLeft == 0) {
            return;
        }
        --plansLeft;
        std::vector<int> frames;
        for (int at = index; at <= lastFrame && frames.size() < kMostAhead;
             at = rule.FastNext(at)) {
            frames.push_back(at);
        }
        ahead = source.DecodeInPieces(frames, {}, shared.stopped);
    };
    planAhead();
    // This turn's frame as the decoders ahead read it, and its picture where they converted it.
    cv::Mat aheadPicture;
    bool fromAhead = false;
    // The grabbed frame converted whole, or at `size` to be shown (none: its own size).
    const auto retrieve = [&](cv::Mat& picture) {
        if (fromAhead && aheadPicture.empty()) {
            // Not converted ahead (the save test keeps another frame than planned): read again.
            fromAhead = false;
            source.SeekFrame(index);
            const ReadOutcome again = source.Grab();
            if (again != ReadOutcome::Frame) {
                return again;
            }
        }
        if (!fromAhead) {
            return source.RetrieveGrabbed(picture);
        }
        picture = std::move(aheadPicture);
        return ReadOutcome::Frame;
    };
    const auto retrieveSized = [&](cv::Mat& picture, cv::Size size) {
        if (!fromAhead) {
            return source.RetrieveGrabbedSized(picture, size);
        }
        const cv::Mat& whole = aheadPicture.empty() ? frame : aheadPicture;
        if (size.empty()) {
            picture = whole.clone();
        } else {
            cv::resize(whole, picture, size, 0, 0, cv::INTER_AREA);
        }
        return ReadOutcome::Frame;
    };
    while (index <= lastFrame) {
        if (progress.ShowSettled(target, display).failure) {
            result.end = WalkEnd::KeepFailed;
            break;
        }
        // Every frame is decoded; only the frames shown or kept are converted into pictures.
        fromAhead = false;
        std::optional<ReadOutcome> taken;
        if (ahead != nullptr && !jumps()) {
            ahead.reset();  // the user switched fast mode off: normal mode reads on by itself
        }
        if (ahead != nullptr) {
            // Frames passed over (normal mode moving on past an empty frame) are let go.
            cv::Mat passed;
            std::optional<int> next = ahead->NextIndex();
            for (; next && *next < index; next = ahead->NextIndex()) {
                ahead->Take(passed);
            }
            if (!next) {
                ahead.reset();  // every frame planned was read
            } else if (*next != index && !afterEmptyFrame) {
                // Fast mode went on from another frame than planned (after an empty frame).
                planAhead();
            }
            if (ahead != nullptr && ahead->NextIndex() == index) {
                taken = ahead->Take(aheadPicture);
            }
            fromAhead = taken.has_value();
            if (!fromAhead) {
                // The source's own reading goes on from where the walk stands.
                source.SeekFrame(index);
            }
        }
        afterEmptyFrame = false;
        ReadOutcome read = fromAhead ? *taken : source.Grab();
        if (shared.stopped || read == ReadOutcome::Interrupted) {
            result.end = WalkEnd::Stopped;
            break;
        }
        // Nothing follows in the movie, whatever index the end mark has.
        if (read == ReadOutcome::Ended) {
            result.end = WalkEnd::MovieEnded;
            AddFramesThatNeverCame(source, index, lastFrame, result.unreadable);
            break;
        }
        const int following = jumps() ? rule.FastNext(index) : Next(index);
        // Frames read ahead are shown where they were converted.
        const bool show = read == ReadOutcome::Frame && (!fromAhead || !aheadPicture.empty()) &&
                          display.WantsFrame(following > lastFrame);
        // The picture shown is converted once, straight to the size it is shown at; a frame that
        // is likely to be kept is converted whole as well, for its image.
        const bool likelyKept = show && KeptAtInterval(index, shared.startMark);
        cv::Mat shown;
        if (show && likelyKept) {
            read = retrieve(frame);
            if (read == ReadOutcome::Frame) {
                if (showAt.empty()) {
                    shown = frame.clone();
                } else {
                    read = retrieveSized(shown, showAt);
                }
            }
        } else if (show) {
            read = retrieveSized(shown, showAt);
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
            display.ShowFrame(std::move(shown));
        }

        const int start = shared.startMark;
        // A frame kept but not converted whole yet is converted now; one
        // that cannot be (a damaged frame) reads as empty, as a read would have given it.
        const bool kept = KeptAtInterval(index, start);
        if (kept && frame.empty()) {
            read = retrieve(frame);
            if (read != ReadOutcome::Frame) {
                if (endsAtEmptyFrame(read)) {
                    break;
                }
                continue;
            }
        }
        if (kept) {
            shared.saveNow = false;
            if (!keep(std::move(frame), index, start)) {
                break;
            }
        }

        // Fast mode as it stands now: the user may switch it during the turn.
        if (jumps()) {
            index = rule.FastNext(index);
            // Past the end mark there is nothing more to read.
            if (index <= lastFrame) {
                source.SeekFrame(index);
            }
        } else {
            index = Next(index);
        }
        shared.position = std::min(index, lastFrame);
        display.RepaintBar();
        // The walk keeps no frame past its turn; the next read fills a buffer of its own.
        frame.release();
        aheadPicture.release();
    }
    // The decoders ahead end before the writers are waited for.
    ahead.reset();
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
