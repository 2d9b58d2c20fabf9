// What became of single-frame exports written on the preview's reader thread, for the window to
// tell the user: a hand-off of problem texts under a lock.
#pragma once

#include <mutex>
#include <string>
#include <utility>
#include <vector>

class SingleFrameReports {
public:
    // Any thread.
    void Add(std::string problem) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_problems.push_back(std::move(problem));
    }
    // The problems added since the last Take, in order.
    std::vector<std::string> Take() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return std::exchange(m_problems, {});
    }
    bool Empty() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_problems.empty();
    }

private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_problems;
};
