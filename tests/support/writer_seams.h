// For the writer pool's tests: gates that an encoding or a store waits at until the test opens
// them (a slow encoder or a slow disk, on cue), image paths, and the check that a folder holds
// only whole images.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "tests/support/event_wait.h"
#include "tests/support/test_movie.h"

namespace testing_support {

// A door that writer threads wait at. Each arrival is counted; the gate lets through as many as
// the test allows, or everyone once it is open.
class Gate {
public:
    // A writer arrives and waits until it may go through.
    void Pass() {
        std::unique_lock lock(m_mutex);
        ++m_arrived;
        m_changed.notify_all();
        m_changed.wait(lock, [&] { return m_open || m_allowed > 0; });
        if (!m_open) {
            --m_allowed;
        }
        ++m_passed;
        m_changed.notify_all();
    }
    // Waits until `count` writers have arrived in all; false when they never do.
    bool WaitForArrivals(int count) {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, kEventWait, [&] { return m_arrived >= count; });
    }
    // Lets `count` more writers through.
    void Allow(int count) {
        std::lock_guard lock(m_mutex);
        m_allowed += count;
        m_changed.notify_all();
    }
    void Open() {
        std::lock_guard lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }
    int Arrived() {
        std::lock_guard lock(m_mutex);
        return m_arrived;
    }
    int Passed() {
        std::lock_guard lock(m_mutex);
        return m_passed;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_arrived = 0;
    int m_passed = 0;
    int m_allowed = 0;
    bool m_open = false;
};

// A door that lets through the frames below a mark, in whatever order they come; the others
// wait until the mark passes them.
class IndexGate {
public:
    void Pass(int index) {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return index < m_mark; });
    }
    void Open() { Raise(INT_MAX); }
    void Raise(int mark) {
        std::lock_guard lock(m_mutex);
        m_mark = std::max(m_mark, mark);
        m_changed.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_mark = 0;
};

// Opens the gate when the test leaves, early or not, so that the threads held there can end and
// be joined. Declared after those threads, so that it goes first.
template <typename AnyGate>
class OpenOnExit {
public:
    explicit OpenOnExit(AnyGate& gate) : m_gate(gate) {}
    ~OpenOnExit() { m_gate.Open(); }
    OpenOnExit(const OpenOnExit&) = delete;
    OpenOnExit& operator=(const OpenOnExit&) = delete;

private:
    AnyGate& m_gate;
};

inline std::string ImagePath(const std::filesystem::path& folder, int index,
                             const std::string& ext) {
    char name[32];
    std::snprintf(name, sizeof name, "f_%06d.%s", index, ext.c_str());
    return (folder / name).string();
}

// The index in a path made by ImagePath.
inline int IndexOfImagePath(const std::string& path) {
    const std::string name = std::filesystem::path(path).filename().string();
    return std::stoi(name.substr(2, 6));
}

// The files of a folder: each must be an image (no temporary file is left) holding the frame its
// name says; returns their indices.
inline std::vector<int> WholeImages(const std::filesystem::path& folder) {
    std::vector<int> indices;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("f_", 0) != 0 || name.find(".part") != std::string::npos) {
            ADD_FAILURE() << "a file that is no image: " << name;
            continue;
        }
        const int index = IndexOfImagePath(name);
        EXPECT_EQ(ReadImageFileIndex(entry.path()), index) << name;
        indices.push_back(index);
    }
    std::sort(indices.begin(), indices.end());
    return indices;
}

// 0, 1, … count - 1.
inline std::vector<int> FirstIndices(int count) {
    std::vector<int> indices;
    for (int i = 0; i < count; ++i) {
        indices.push_back(i);
    }
    return indices;
}

}  // namespace testing_support
