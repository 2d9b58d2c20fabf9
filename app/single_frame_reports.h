// What became of single-frame exports written on the preview's reader thread, for the window to
// tell the user: a hand-off of texts under a lock, each a problem or the image written.
#pragma once

#include <mutex>
#include <string>
#include <utility>
#include <vector>

struct SingleFrameReport {
    bool problem = true;
    // The problem in words, or the path of the image written.
    std::string text;
    int frame = 0;
};

class SingleFrameReports {
public:
    // Any thread.
    void Add(std::string problem) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_reports.push_back({true, std::move(problem), 0});
    }
    void AddWritten(int frame, std::string path) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_reports.push_back({false, std::move(path), frame});
    }
    // The reports added since the last Take, in order.
    std::vector<SingleFrameReport> Take() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return std::exchange(m_reports, {});
    }
    bool Empty() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_reports.empty();
    }

private:
    mutable std::mutex m_mutex;
    std::vector<SingleFrameReport> m_reports;
};
