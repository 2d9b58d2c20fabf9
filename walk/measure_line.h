// The picks' measures taken beside the decoding: frames held by the walk are measured on threads
// of their own, several at once, and given back in the order they came, so that neither the
// walk's thread nor the decoder's wait for a measure.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include <opencv2/core.hpp>

#include "source/held_frame.h"
#include "walk/frame_picks.h"

class MeasureLine {
public:
    // A frame on its way through the line.
    struct Frame {
        int index = 0;
        std::shared_ptr<const HeldFrame> held;
        int start = 0;               // the start mark when the walk read it
        bool saveRequested = false;  // a save request fell on it
        bool measured = false;       // its grey copy was made and measured
        FrameMeasures measures;
    };
    using Measure = std::function<FrameMeasures(const cv::Mat& grey)>;

    // `measure` is called on the line's `threads` threads (at least one), several at once, on
    // each frame's grey copy of `greySize`.
    MeasureLine(Measure measure, cv::Size greySize, int threads);
    // Ends the threads; frames not given back are dropped.
    ~MeasureLine();
    MeasureLine(const MeasureLine&) = delete;
    MeasureLine& operator=(const MeasureLine&) = delete;

    void Add(Frame frame);
    // Frames added and not given back yet.
    std::size_t Waiting() const;
    // The oldest frame, once its measures and those of the `ahead` frames after it are taken,
    // with theirs in `following` (those measured); none while they are not.
    std::optional<Frame> TakeMeasured(std::size_t ahead, std::vector<FrameMeasures>& following);
    // The oldest frame, waiting for its measures and those of up to `ahead` frames after it (as
    // many as wait), theirs in `following`; there must be one.
    Frame WaitForOldest(std::size_t ahead, std::vector<FrameMeasures>& following);

    // The threads a line takes on a machine of `cores` cores: the measures cost a fraction of the
    // decoding, so one or two keep up with every decoder thread.
    static int ThreadsFor(unsigned cores);

private:
    struct Slot {
        Frame frame;
        bool done = false;
    };
    void Work();
    // Whether the oldest frame and the `ahead` after it are measured; the mutex held.
    bool Measured(std::size_t ahead) const;
    // The oldest frame, taken out, the measures of the `ahead` after it in `following`; the
    // mutex held.
    Frame TakeFront(std::size_t ahead, std::vector<FrameMeasures>& following);

    const Measure m_measure;
    const cv::Size m_greySize;
    mutable std::mutex m_mutex;
    std::condition_variable m_toMeasure;
    std::condition_variable m_measured;
    std::deque<Slot> m_slots;
    int64_t m_frontNumber = 0;  // the number of m_slots.front() among all frames added
    int64_t m_nextToStart = 0;  // the number of the next frame no thread has taken yet
    bool m_ending = false;
    std::vector<std::thread> m_threads;
};
