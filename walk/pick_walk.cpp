// The picks' walk: reading on one thread, measuring on others, judging in order.
#include "walk/pick_walk.h"

#include <algorithm>
#include <climits>
#include <thread>

#include "walk/frame_analysis.h"
#include "walk/frame_picks.h"
#include "walk/interval_rule.h"
#include "walk/measure_line.h"
#include "walk/movie_end.h"
#include "walk/settled_progress.h"

namespace {

// The most frames waiting for their measures: each holds a decoded picture.
constexpr std::size_t kMostWaiting = 24;
static_assert(kMostWaiting > ShotsPick::kLookahead);

}  // namespace

WalkResult WalkPicks(WalkSource& source, const WalkRange& range, const WalkShared& shared,
                     WalkTarget& target, WalkDisplay& display) {
    WalkResult result;
    const int lastFrame = std::min(range.lastFrame, INT_MAX - 1);
    SettledProgress progress;
    const IntervalRule rule(range.firstFrame, range.lastFrame, range.step, range.clock);
    const std::unique_ptr<PickStrategy> pick = MakePickStrategy(range.pick, rule);
    int index = range.firstFrame;
    int lastKept = range.firstFrame;
    const cv::Size analysisSize = AnalysisSize(source.FrameWidth(), source.FrameHeight());
    const cv::Size ownSize(source.FrameWidth(), source.FrameHeight());
    const cv::Size shownSize = display.ShownSize();
    const cv::Size showAt =
        !shownSize.empty() && shownSize.area() < ownSize.area() ? shownSize : cv::Size();
    // The best frame of the stretch so far, while the pick holds one.
    std::shared_ptr<const HeldFrame> held;
    int heldIndex = 0;
    int heldStart = 0;
    std::optional<platform::WriteFailure> refused;
    // A save request falls on one frame read, and is cleared once that frame is kept.
    bool saveClaimed = false;

    // A frame read without a picture: as WalkFrames.
    const auto endsAtEmptyFrame = [&](ReadOutcome read) {
        if (read == ReadOutcome::Undecodable) {
            result.unreadable.Add(index);
        }
        if (target.OnEmptyFrame() == WalkTarget::EmptyFrame::End) {
            result.end = WalkEnd::EmptyFrame;
            return true;
        }
        ++index;
        return false;
    };
    // Converts a held frame and hands it to the target; false when the walk ends there.
    const auto keep = [&](const HeldFrame& frame, int at, int start) {
        cv::Mat picture;
        if (source.RetrieveHeld(frame, picture) != ReadOutcome::Frame) {
            // Measured, yet no picture: unreadable as a read would have found it.
            result.unreadable.Add(at);
            std::sort(result.unreadable.indices.begin(), result.unreadable.indices.end());
            if (target.OnEmptyFrame() == WalkTarget::EmptyFrame::End) {
                result.end = WalkEnd::EmptyFrame;
                return false;
            }
            return true;
        }
        refused = target.Keep(std::move(picture), at);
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
    // What the pick makes of a frame measured, in the order of the frames; false when the walk
    // ends there.
    std::vector<FrameMeasures> following;
    const auto judge = [&](const MeasureLine::Frame& frame) {
        if (!frame.measured) {
            // Read, yet no grey copy: unreadable.
            result.unreadable.Add(frame.index);
            std::sort(result.unreadable.indices.begin(), result.unreadable.indices.end());
            if (target.OnEmptyFrame() == WalkTarget::EmptyFrame::End) {
                result.end = WalkEnd::EmptyFrame;
                return false;
            }
            return true;
        }
        PickVerdict verdict = pick->JudgeMeasured(frame.index, frame.measures, following, lastKept);
        // A save request keeps the frame as it is, and leaves what is held alone.
        if (frame.saveRequested && !verdict.keep) {
            verdict.keep = true;
            verdict.hold = false;
        }
        if (verdict.keepHeld && held != nullptr) {
            const std::shared_ptr<const HeldFrame> ended = std::move(held);
            if (!keep(*ended, heldIndex, heldStart)) {
                return false;
            }
        }
        if (verdict.hold) {
            held = frame.held;
            heldIndex = frame.index;
            heldStart = frame.start;
        } else if (verdict.keep) {
            if (frame.saveRequested) {
                shared.saveNow = false;
                saveClaimed = false;
            }
            if (!keep(*frame.held, frame.index, frame.start)) {
                return false;
            }
        }
        return true;
    };

    // Frames are judged once those the pick looks ahead to are measured too.
    const std::size_t ahead = pick->Lookahead();
    MeasureLine line([&pick](const cv::Mat& grey) { return pick->Measure(grey); }, analysisSize,
                     MeasureLine::ThreadsFor(std::thread::hardware_concurrency()));
    // The frames whose measures are back, judged; false when the walk ends.
    const auto judgeMeasured = [&] {
        while (std::optional<MeasureLine::Frame> frame = line.TakeMeasured(ahead, following)) {
            if (!judge(*frame)) {
                return false;
            }
        }
        return true;
    };
    bool ended = false;
    source.RenewRestedDecoderThreads();
    if (index <= lastFrame) {
        source.SeekFrame(index);
    }
    while (index <= lastFrame) {
        if (progress.ShowSettled(target, display).failure) {
            result.end = WalkEnd::KeepFailed;
            ended = true;
            break;
        }
        if (!judgeMeasured()) {
            ended = true;
            break;
        }
        ReadOutcome read = source.Grab();
        if (shared.stopped || read == ReadOutcome::Interrupted) {
            result.end = WalkEnd::Stopped;
            break;
        }
        if (read == ReadOutcome::Ended) {
            result.end = WalkEnd::MovieEnded;
            AddFramesThatNeverCame(source, index, lastFrame, result.unreadable);
            break;
        }
        std::shared_ptr<const HeldFrame> frame;
        if (read == ReadOutcome::Frame) {
            frame = source.HoldGrabbed(analysisSize, read);
        }
        if (read != ReadOutcome::Frame) {
            if (endsAtEmptyFrame(read)) {
                break;
            }
            continue;
        }
        const int next = index == INT_MAX ? INT_MAX : index + 1;
        if (display.WantsFrame(next > lastFrame)) {
            cv::Mat shown;
            if (source.RetrieveGrabbedSized(shown, showAt) == ReadOutcome::Frame) {
                display.ShowFrame(std::move(shown));
            }
        }
        const bool save = shared.saveNow && !saveClaimed;
        saveClaimed = saveClaimed || save;
        line.Add({index, std::move(frame), shared.startMark, save, false, {}});
        // Rarely: the line measures faster than the decoder decodes.
        while (line.Waiting() >= kMostWaiting && !ended) {
            ended = !judge(line.WaitForOldest(ahead, following));
        }
        if (ended) {
            break;
        }
        index = next;
        shared.position = std::min(index, lastFrame);
        display.RepaintBar();
    }
    // The frames read before the walk's end are judged, unless it was stopped or could not keep
    // a frame.
    if (!ended && result.end != WalkEnd::Stopped) {
        while (line.Waiting() > 0 && judge(line.WaitForOldest(ahead, following))) {
        }
    }
    // The stretch at the range's end (or the movie's) has ended too; after a stop it is left
    // unfinished.
    if (held != nullptr &&
        (result.end == WalkEnd::RangeDone || result.end == WalkEnd::MovieEnded)) {
        keep(*held, heldIndex, heldStart);
    }
    held.reset();
    target.Finish();
    WalkTarget::Settlement settlement = progress.ShowSettled(target, display);
    result.kept = settlement.settled;
    result.failure = settlement.failure ? std::move(settlement.failure) : std::move(refused);
    if (result.failure) {
        result.end = WalkEnd::KeepFailed;
    }
    result.lastIndex = index;
    return result;
}
