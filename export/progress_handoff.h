// The hand-off slot between a run's worker and the user-interface thread: the newest frame to
// show and the newest progress text, guarded by a mutex. The worker never waits for the UI.
#pragma once

#include <mutex>
#include <optional>
#include <string>

#include <opencv2/core.hpp>

class ProgressHandoff {
public:
    // Worker side. Each returns true when the caller should post a progress event, which is the
    // case when none is pending yet.
    // The slot keeps a copy of the frame; the worker keeps its own.
    bool OfferFrame(const cv::Mat& frame);
    bool OfferText(std::string text);
    // Asks only for a repaint of the bar (the position moved).
    bool RequestRepaint();

    struct Contents {
        cv::Mat frame;  // empty when no new frame came
        std::optional<std::string> text;
    };
    // User-interface side: empties the slot; the next offer posts again.
    Contents Take();

    // Sees every frame and text offered, in order, on the worker's thread and under the slot's
    // mutex (so it must not call back into the slot). For tests: the slot keeps only the newest.
    class Observer {
    public:
        virtual ~Observer() = default;
        virtual void FrameOffered(const cv::Mat& frame) = 0;
        virtual void TextOffered(const std::string& text) = 0;
    };
    // nullptr removes it. Waits for an offer in progress to end.
    void SetObserver(Observer* observer);

private:
    bool MarkPending();

    std::mutex m_mutex;
    cv::Mat m_frame;
    std::optional<std::string> m_text;
    bool m_pending = false;
    Observer* m_observer = nullptr;
};
