// Reads a movie's packet timestamps on a thread of its own and builds its frame table, so that
// opening even a long movie never waits for it.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "source/frame_table.h"
#include "source/interrupt_flag.h"

class FrameIndexScan {
public:
    FrameIndexScan() = default;
    ~FrameIndexScan();
    FrameIndexScan(const FrameIndexScan&) = delete;
    FrameIndexScan& operator=(const FrameIndexScan&) = delete;

    // Scans stream `stream` of the movie; `onFinished` runs on the scanning thread at its end.
    void Start(const std::string& path, int stream, std::function<void()> onFinished);
    // Ends the scan and waits for its thread; the table is then left as it stands.
    void Stop();

    // Waits until the table knows frame `index`, is finished or is found unusable, `limit` has
    // passed, or `interrupt` (when given) is raised.
    void WaitUntilKnown(int index, std::chrono::milliseconds limit,
                        const InterruptFlag* interrupt = nullptr);

    // Runs `query` on the table under the lock.
    template <typename Query>
    auto Read(Query query) const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return query(m_table);
    }

private:
    void Run(std::string path, int stream, std::function<void()> onFinished);
    static int Interrupt(void* scan);

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    FrameTable m_table;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};
