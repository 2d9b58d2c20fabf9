// Hand-off slot. The worker hands over the buffer of a frame it shows and keeps no reference to
// it, and the UI takes that buffer whole, so no frame buffer is ever shared by the two threads:
// each buffer is touched by one thread at a time, handed over under the mutex. (Sharing one by
// its reference count would do the same, but the count lives in OpenCV, where race checkers
// cannot see it.)
#include "run/progress_handoff.h"

#include <algorithm>
#include <utility>

#include <time.h>

namespace {

// The calling thread's processor time.
ProgressHandoff::Clock::duration ThreadCpuTime() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::duration_cast<ProgressHandoff::Clock::duration>(
        std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec));
}

// Rises fast and falls slowly: a few cheap frames do not open the gate for many dear ones.
void Smooth(ProgressHandoff::Clock::duration& smoothed, ProgressHandoff::Clock::duration cost) {
    smoothed = cost > smoothed ? (smoothed + cost) / 2 : (smoothed * 3 + cost) / 4;
}

}  // namespace

ProgressHandoff::Clock::duration ProgressHandoff::IntervalInForce() const {
    if (m_previewInterval <= Clock::duration::zero()) {
        return Clock::duration::zero();
    }
    // Both come out of the same cores.
    const auto budgeted =
        std::chrono::duration_cast<Clock::duration>((m_showCost + m_prepareCost) / kPreviewShare);
    return std::max(m_previewInterval, std::min(budgeted, kLongestPreviewInterval));
}

bool ProgressHandoff::MarkPending() {
    const bool post = !m_pending;
    m_pending = true;
    return post;
}

bool ProgressHandoff::TakeFrame(cv::Mat&& frame) {
    m_frame = std::move(frame);
    return MarkPending();
}

bool ProgressHandoff::FrameWanted() {
    std::lock_guard lock(m_mutex);
    if (!FrameDue(m_now())) {
        return false;
    }
    // Asked for every frame decoded: the processor time, a system call, only when wanted.
    m_cpuAtWanted = ThreadCpuTime();
    return true;
}

bool ProgressHandoff::OfferFrame(cv::Mat&& frame, bool& taken) {
    const Clock::duration cpu = ThreadCpuTime();
    std::lock_guard lock(m_mutex);
    if (m_cpuAtWanted) {
        Smooth(m_prepareCost, cpu - *m_cpuAtWanted);
        m_cpuAtWanted.reset();
    }
    if (m_observer != nullptr) {
        m_observer->FrameOffered(frame);
    }
    const Clock::time_point now = m_now();
    taken = FrameDue(now);
    if (!taken) {
        return false;
    }
    // The pace the frames keep: one an interval after the frame before was due, unless that is
    // long past, and never sooner than half an interval from now.
    const Clock::duration interval = IntervalInForce();
    m_nextFrame = std::max(m_nextFrame + interval, now + interval / 2);
    // The bar is repainted with the frame.
    m_nextRepaint = m_nextFrame + interval;
    return TakeFrame(std::move(frame));
}

bool ProgressHandoff::OfferLastFrame(cv::Mat&& frame) {
    std::lock_guard lock(m_mutex);
    return TakeFrame(std::move(frame));
}

bool ProgressHandoff::OfferProgress(const WalkProgress& progress) {
    std::lock_guard lock(m_mutex);
    if (m_observer != nullptr) {
        m_observer->ProgressOffered(progress);
    }
    m_progress = progress;
    return MarkPending();
}

bool ProgressHandoff::RequestRepaint(int position) {
    std::lock_guard lock(m_mutex);
    if (m_observer != nullptr) {
        m_observer->RepaintRequested(position);
    }
    // The newest position waits for whatever is taken next, the run's end included.
    m_position = position;
    const Clock::time_point now = m_now();
    if (now < m_nextRepaint) {
        return false;
    }
    // No frame came for a whole interval after one was due: the bar moves on its own, and the
    // next frame is taken as soon as it comes.
    m_nextRepaint = now + IntervalInForce();
    return MarkPending();
}

ProgressHandoff::Contents ProgressHandoff::Take() {
    const Clock::duration cpu = ThreadCpuTime();
    const Clock::time_point now = m_now();
    Contents contents;
    std::lock_guard lock(m_mutex);
    // During a run the takes follow each other within an interval; after a longer gap (between
    // runs) the time spent is the user's work, not the showing of a frame.
    if (m_showingFrame && now - m_takenAt <= IntervalInForce() + kLongestPreviewInterval) {
        Smooth(m_showCost, cpu - m_cpuAtTake);
    }
    m_cpuAtTake = cpu;
    m_takenAt = now;
    contents.frame = std::move(m_frame);
    m_frame.release();
    contents.progress = m_progress;
    m_progress.reset();
    contents.position = m_position;
    m_position.reset();
    m_pending = false;
    m_showingFrame = !contents.frame.empty();
    return contents;
}

void ProgressHandoff::SetPreviewInterval(Clock::duration interval) {
    std::lock_guard lock(m_mutex);
    m_previewInterval = interval;
    m_nextFrame = {};
    m_nextRepaint = {};
}

ProgressHandoff::Clock::duration ProgressHandoff::PreviewInterval() {
    std::lock_guard lock(m_mutex);
    return IntervalInForce();
}

void ProgressHandoff::SetObserver(Observer* observer) {
    std::lock_guard lock(m_mutex);
    m_observer = observer;
}
