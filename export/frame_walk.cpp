// The walk over a frame range that both run workers share.
#include "export/frame_walk.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <thread>

#include "source/movie_capture.h"

namespace {

// After each shown frame, so that the user-interface thread gets its turn.
constexpr std::chrono::milliseconds kAfterFrame{1};
// After an empty frame, which a damaged stretch of a movie can bring many of in a row.
constexpr std::chrono::milliseconds kAfterEmptyFrame{100};

// index + step without overflow: a huge interval walks past every frame instead of wrapping.
int Advance(int index, int step) {
    const long long next = static_cast<long long>(index) + step;
    return next > INT_MAX ? INT_MAX : static_cast<int>(next);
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
    // Below the largest int, so that the saturating advance always leaves the range.
    const int lastFrame = std::min(range.lastFrame, INT_MAX - 1);
    int index = range.firstFrame;
    int lastKept = range.firstFrame;
    cv::Mat frame;
    capture.SeekFrame(index);
    while (index <= lastFrame) {
        capture.Read(frame);
        if (shared.stopped) {
            break;
        }
        if (frame.empty()) {
            if (target.OnEmptyFrame() == WalkTarget::EmptyFrame::End) {
                break;
            }
            std::this_thread::sleep_for(kAfterEmptyFrame);
            ++index;
            continue;
        }

        display.ShowFrame(frame);
        std::this_thread::sleep_for(kAfterFrame);

        const int start = shared.startMark;
        if (index == start ||
            static_cast<long long>(index) >= static_cast<long long>(lastKept) + range.step ||
            shared.saveNow) {
            shared.saveNow = false;
            if (!target.Keep(frame, index)) {
                result.failed = true;
                break;
            }
            ++result.kept;
            display.ShowText(
                ProgressText(target.CountUnit(), result.kept, index, start, lastFrame));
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
    result.lastIndex = index;
    return result;
}
