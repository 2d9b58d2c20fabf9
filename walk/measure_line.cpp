// Measuring threads behind a queue that gives frames back in order.
#include "walk/measure_line.h"

#include <algorithm>
#include <utility>

MeasureLine::MeasureLine(Measure measure, cv::Size greySize, int threads)
    : m_measure(std::move(measure)), m_greySize(greySize) {
    for (int i = 0; i < std::max(1, threads); ++i) {
        m_threads.emplace_back([this] { Work(); });
    }
}

MeasureLine::~MeasureLine() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_ending = true;
    }
    m_toMeasure.notify_all();
    for (std::thread& thread : m_threads) {
        thread.join();
    }
}

int MeasureLine::ThreadsFor(unsigned cores) {
    return cores >= 8 ? 2 : 1;
}

void MeasureLine::Add(Frame frame) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_slots.push_back({std::move(frame), false});
    }
    m_toMeasure.notify_one();
}

std::size_t MeasureLine::Waiting() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_slots.size();
}

bool MeasureLine::Measured(std::size_t ahead) const {
    if (m_slots.size() <= ahead) {
        return false;
    }
    for (std::size_t i = 0; i <= ahead; ++i) {
        if (!m_slots[i].done) {
            return false;
        }
    }
    return true;
}

std::optional<MeasureLine::Frame> MeasureLine::TakeMeasured(std::size_t ahead,
                                                            std::vector<FrameMeasures>& following) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!Measured(ahead)) {
        return std::nullopt;
    }
    return TakeFront(ahead, following);
}

MeasureLine::Frame MeasureLine::WaitForOldest(std::size_t ahead,
                                              std::vector<FrameMeasures>& following) {
    std::unique_lock<std::mutex> lock(m_mutex);
    ahead = std::min(ahead, m_slots.size() - 1);
    m_measured.wait(lock, [&] { return Measured(ahead); });
    return TakeFront(ahead, following);
}

MeasureLine::Frame MeasureLine::TakeFront(std::size_t ahead,
                                          std::vector<FrameMeasures>& following) {
    following.clear();
    for (std::size_t i = 1; i <= ahead; ++i) {
        if (m_slots[i].frame.measured) {
            following.push_back(m_slots[i].frame.measures);
        }
    }
    Frame frame = std::move(m_slots.front().frame);
    m_slots.pop_front();
    ++m_frontNumber;
    return frame;
}

void MeasureLine::Work() {
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_toMeasure.wait(lock, [this] {
            return m_ending || m_nextToStart < m_frontNumber + static_cast<int64_t>(m_slots.size());
        });
        if (m_ending) {
            return;
        }
        const int64_t number = m_nextToStart++;
        // A frame that no thread has taken stays in the queue until it is measured.
        const std::shared_ptr<const HeldFrame> held =
            m_slots[static_cast<std::size_t>(number - m_frontNumber)].frame.held;
        lock.unlock();
        cv::Mat grey;
        const bool made = held != nullptr && held->Grey(grey, m_greySize);
        FrameMeasures measures;
        if (made) {
            measures = m_measure(grey);
        }
        lock.lock();
        Slot& slot = m_slots[static_cast<std::size_t>(number - m_frontNumber)];
        slot.frame.measured = made;
        slot.frame.measures = measures;
        slot.done = true;
        // (A frame judged looking ahead waits for those after it too.)
        m_measured.notify_all();
    }
}
