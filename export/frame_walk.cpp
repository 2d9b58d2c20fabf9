// The walk over a frame range that both run workers share.
#include "export/frame_walk.h"

#include <chrono>
#include <climits>
#include <cstdio>
#include <thread>

#include "source/movie_capture.h"

namespace {

// After an empty frame, which a damaged stretch of a movie can bring many of in a row.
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
    int index = range.firstFrame;
    int lastKept = range.firstFrame;
    cv::Mat frame;
    capture.SeekFrame(index);
    while (index < range.endMark) {
        // Every frame is decoded; only the frames shown or kept are converted into pictures.
        bool present = capture.Grab();
        if (shared.stopped) {
            break;
        }
        const int following = shared.fastMode ? Advance(index, range.step) : index + 1;
        const bool show = present && display.WantsFrame(following >= range.endMark);
        if (show) {
            present = capture.RetrieveGrabbed(frame);
        }
        if (!present) {
            if (target.OnEmptyFrame() == WalkTarget::EmptyFrame::End) {
                break;
            }
            std::this_thread::sleep_for(kAfterEmptyFrame);
            ++index;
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
        if (Kept(index, start, lastKept, range, shared)) {
            if (frame.empty()) {
                // Not converted yet, or handed to the display.
                capture.RetrieveGrabbed(frame);
            }
            ++result.kept;
            display.ShowText(
                ProgressText(target.CountUnit(), result.kept, index, start, range.endMark));
            target.Keep(frame, index);
            lastKept = index;
            shared.saveNow = false;
        }

        if (shared.fastMode) {
            index = Advance(index, range.step);
            capture.SeekFrame(index);
        } else {
            ++index;
        }
        shared.position = index;
        display.RepaintBar();
        // The walk keeps no frame past its turn; the next read fills a buffer of its own.
        frame.release();
    }
    result.lastIndex = index;
    return result;
}
