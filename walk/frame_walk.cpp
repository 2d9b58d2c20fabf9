// The walk over a frame range that the runs in the window and the batch share.
#include "walk/frame_walk.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <deque>
#include <thread>

#include "source/movie_capture.h"

namespace {

// After a frame that does not decode, which a damaged stretch of a movie can bring many of in a
// row.
constexpr std::chrono::milliseconds kAfterEmptyFrame{100};

// index + step without overflow: a huge interval walks past every frame instead of wrapping.
int Advance(int index, int step) {
    const long long next = static_cast<long long>(index) + step;
    return next > INT_MAX ? INT_MAX : static_cast<int>(next);
}

// The save test: the frame at `index` is kept.
bool Kept(int index, int start, int lastKept, const WalkRange& range, const WalkShared& shared) {
    return index == start ||
           static_cast<long long>(index) >= static_cast<long long>(lastKept) + range.step ||
           shared.saveNow;
}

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
    // Why a frame could not be kept, when the target said so at once.
    std::optional<platform::WriteFailure> refused;
    // A frame without a picture (one that does not decode, or an index before the first frame):
    // the target decides whether the walk ends there or moves on to the next index, without
    // showing or counting.
    const auto endsAtEmptyFrame = [&](ReadOutcome read) {
        if (target.OnEmptyFrame() == WalkTarget::EmptyFrame::End) {
            result.end = WalkEnd::EmptyFrame;
            return true;
        }
        if (read == ReadOutcome::Undecodable) {
            std::this_thread::sleep_for(kAfterEmptyFrame);
        }
        ++index;
        return false;
    };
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
            break;
        }
        const int following = Advance(index, shared.fastMode ? range.step : 1);
        const bool show = read == ReadOutcome::Frame && display.WantsFrame(following > lastFrame);
        if (show) {
            read = capture.RetrieveGrabbed(frame);
        }
        if (read != ReadOutcome::Frame) {
            if (endsAtEmptyFrame(read)) {
                break;
            }
            continue;
        }

        if (show) {
            // A frame that is likely to be kept is shown from a copy of its own.
            const bool likelyKept = Kept(index, shared.startMark, lastKept, range, shared);
            display.ShowFrame(likelyKept ? frame.clone() : std::move(frame));
            // The window has a thread of its own, and the hand-off keeps what showing costs it
            // small; giving up the rest of this time slice lets it draw at once on a busy core,
            // where a fixed pause would hold the walk for milliseconds on every frame.
            std::this_thread::yield();
        }

        const int start = shared.startMark;
        // A frame kept but not converted yet (or handed to the display) is converted now; one
        // that cannot be (a damaged frame) reads as empty, as a read would have given it.
        const bool kept = Kept(index, start, lastKept, range, shared);
        if (kept && frame.empty()) {
            read = capture.RetrieveGrabbed(frame);
            if (read != ReadOutcome::Frame) {
                if (endsAtEmptyFrame(read)) {
                    break;
                }
                continue;
            }
        }
        if (kept) {
            shared.saveNow = false;
            refused = target.Keep(std::move(frame), index);
            if (refused) {
                result.end = WalkEnd::KeepFailed;
                break;
            }
            progress.Add({progress.HandedOver() + 1, index, start, lastFrame});
            progress.ShowSettled(target, display);
            lastKept = index;
        }

        if (shared.fastMode) {
            index = Advance(index, range.step);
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
