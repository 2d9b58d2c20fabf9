// The hand-off slot between a run's worker and the user-interface thread: the newest frame to
// show, the newest progress and position, guarded by a mutex. The worker never waits for the UI.
#pragma once

#include <chrono>
#include <functional>
#include <mutex>
#include <optional>

#include <opencv2/core.hpp>

#include "walk/frame_walk.h"

class ProgressHandoff {
public:
    using Clock = std::chrono::steady_clock;
    // Frames that come faster than this are passed over. Each one taken wakes the window, which
    // then paints, and the X server, which then copies the picture: on a machine whose cores are
    // all busy both take their time from the decoder. 25 a second keep the preview and the
    // position moving smoothly.
    static constexpr Clock::duration kDefaultPreviewInterval = std::chrono::milliseconds(40);
    // Showing frames (the user-interface thread's processor time) and converting them for the
    // view (the worker's) take together at most this share of a core: when a frame costs more
    // to show (a large frame, a slow display) or to convert, fewer frames are taken, so that the
    // window never takes the processor from the decoder, and the worker, which feeds the
    // decoder's threads, never leaves them waiting long. Where every core is busy, each frame
    // shown costs the decoder more than this time: the window and the X server waking on its
    // cores keep its threads waiting for them.
    static constexpr double kPreviewShare = 0.025;
    // However much showing costs, a frame is taken at least this often while frames come: five a
    // second, so that a user sees the preview move at every interval.
    static constexpr Clock::duration kLongestPreviewInterval = std::chrono::milliseconds(200);

    // `now` tells the time (tests turn it by hand).
    explicit ProgressHandoff(std::function<Clock::time_point()> now = Clock::now)
        : m_now(std::move(now)) {}

    // Worker side. Each offer returns true when the caller should post a progress event, which
    // is the case when the slot took something and no event is pending yet.
    // True when a frame offered now would be taken: the worker prepares a frame to show only
    // then.
    bool FrameWanted();
    // A frame is taken when a preview interval has passed since the last frame taken and a
    // repaint is due, and passed over otherwise; `taken` tells which. A frame thus goes out with
    // the position's repaint, and the window wakes once for both. The worker's processor time since
    // the FrameWanted that said true is what preparing the frame cost it. The slot takes the
    // frame's buffer itself, so the caller must hold the only reference to it; a frame passed over
    // stays with the caller.
    bool OfferFrame(cv::Mat&& frame, bool& taken);
    // Takes the frame whatever the interval: the last frame a run showed, passed over before.
    // The observer does not see it again.
    bool OfferLastFrame(cv::Mat&& frame);
    // Progress is always taken; the user-interface thread words it.
    bool OfferProgress(const WalkProgress& progress);
    // The position moved to `position`: it is always kept and goes out with the next frame; the
    // bar is asked to repaint on its own only when no frame has come for a whole interval after
    // one was due (frames that do not decode, a slow stretch), and then once an interval. A
    // repaint never takes a frame's turn.
    bool RequestRepaint(int position);

    struct Contents {
        cv::Mat frame;  // empty when no new frame came
        std::optional<WalkProgress> progress;
        std::optional<int> position;
    };
    // User-interface side: empties the slot; the next offer posts again. Called on the one
    // thread that shows the frames: its processor time from a Take that brought a frame to the
    // next Take is what showing that frame cost, and the preview interval follows that cost.
    Contents Take();

    // The shortest preview interval; 0 takes every frame and every repaint request, whatever
    // showing them costs.
    void SetPreviewInterval(Clock::duration interval);
    // The interval in force for frames and repaints: the shortest one, or longer when showing
    // and preparing frames cost more than kPreviewShare of a core, at most
    // kLongestPreviewInterval.
    Clock::duration PreviewInterval();

    // Sees every frame and progress offered and every repaint requested, taken or not, in order,
    // on the worker's thread and under the slot's mutex (so it must not call back into the
    // slot). For tests: the slot keeps only the newest. It changes nothing of what is offered:
    // the worker shows the frames it would show without it.
    class Observer {
    public:
        virtual ~Observer() = default;
        virtual void FrameOffered(const cv::Mat& frame) = 0;
        virtual void ProgressOffered(const WalkProgress& progress) = 0;
        // The walk has moved its position on: one request a turn.
        virtual void RepaintRequested(int /*position*/) {}
    };
    // nullptr removes it. Waits for an offer in progress to end.
    void SetObserver(Observer* observer);

private:
    Clock::duration IntervalInForce() const;
    bool FrameDue(Clock::time_point now) const { return now >= m_nextFrame; }
    bool TakeFrame(cv::Mat&& frame);
    bool MarkPending();

    const std::function<Clock::time_point()> m_now;
    std::mutex m_mutex;
    cv::Mat m_frame;
    std::optional<WalkProgress> m_progress;
    std::optional<int> m_position;
    bool m_pending = false;
    Clock::duration m_previewInterval = kDefaultPreviewInterval;
    // When the next frame is due, and when the bar may next be repainted without one.
    Clock::time_point m_nextFrame;
    Clock::time_point m_nextRepaint;
    Observer* m_observer = nullptr;
    // The last Take's time and the user-interface thread's processor time then, whether that
    // Take brought a frame, and the cost of showing one frame, smoothed.
    Clock::time_point m_takenAt;
    Clock::duration m_cpuAtTake{};
    bool m_showingFrame = false;
    Clock::duration m_showCost{};
    // The worker's processor time when FrameWanted said true, and the cost of preparing one
    // frame, smoothed.
    std::optional<Clock::duration> m_cpuAtWanted;
    Clock::duration m_prepareCost{};
};
