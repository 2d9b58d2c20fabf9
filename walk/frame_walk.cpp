// The walk over a frame range that both run workers share.
#include "walk/frame_walk.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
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

// The progress texts of kept frames, each shown once the target says its frame has settled, so
// that no text counts a frame that may yet fail.
class SettledTexts {
public:
    void Add(std::string text) {
        m_waiting.push_back(std::move(text));
        ++m_handedOver;
    }
    int HandedOver() const { return m_handedOver; }
    // Shows the texts of the frames settled by now; returns how many frames have settled.
    int ShowSettled(const WalkTarget& target, WalkDisplay& display) {
        const int settled = std::min(target.Settled(m_handedOver), m_handedOver);
        while (m_shown < settled) {
            display.ShowText(std::move(m_waiting.front()));
            m_waiting.pop_front();
            ++m_shown;
        }
        return m_shown;
    }

private:
    std::deque<std::string> m_waiting;
    int m_handedOver = 0;
    int m_shown = 0;
};

}  // namespace

std::string ProgressText(const char* unit, int count, int index, int start, int end) {
    char text[64];
    if (start == end) {
        std::snprintf(text, sizeof text, "%d %s", count, unit);
    } else {
        const double percent =
            (static_cast<double>(index) - start) / (static_cast<double>(end) - start) * 100.0;
        std::snprintf(text, sizeof text, "%d %s (%.0lf%%)", count, unit, percent);
    }
    return text;
}

WalkResult WalkFrames(MovieCapture& capture, const WalkRange& range, const WalkShared& shared,
                      WalkTarget& target, WalkDisplay& display) {
    WalkResult result;
    // Below the largest int, so that the saturating advance always leaves the range.
    const int lastFrame = std::min(range.lastFrame, INT_MAX - 1);
    int index = range.firstFrame;
    int lastKept = range.firstFrame;
    cv::Mat frame;
    SettledTexts texts;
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
        texts.ShowSettled(target, display);
        if (target.Failed()) {
            result.failed = true;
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
            if (!target.Keep(std::move(frame), index)) {
                result.failed = true;
                result.end = WalkEnd::KeepFailed;
                break;
            }
            texts.Add(
                ProgressText(target.CountUnit(), texts.HandedOver() + 1, index, start, lastFrame));
            texts.ShowSettled(target, display);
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
    result.kept = texts.ShowSettled(target, display);
    result.failed = result.failed || target.Failed();
    result.lastIndex = index;
    return result;
}
