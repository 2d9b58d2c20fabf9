// Reads a movie's packet timestamps on a thread of its own and builds its frame table, so that
// opening even a long movie never waits for it. One scan serves every reader of the movie.
#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "source/frame_table.h"
#include "source/interrupt_flag.h"

class Demuxer;

// Shared by the readers of one movie (std::shared_ptr): the scan runs until the last of them
// lets it go. Every member may be called from any thread.
class FrameIndexScan {
public:
    // Starts scanning stream `stream` of the movie at `path`. `pace`: each packet is read no
    // sooner than this after the one before, as from a slow disk (for testing that no reading
    // depends on how far the scan has come).
    static std::shared_ptr<FrameIndexScan> Start(const std::string& path, int stream,
                                                 std::chrono::microseconds pace = {});
    // Ends the scan and waits for its thread.
    ~FrameIndexScan();
    FrameIndexScan(const FrameIndexScan&) = delete;
    FrameIndexScan& operator=(const FrameIndexScan&) = delete;

    // The movie and stream scanned.
    const std::string& Path() const { return m_path; }
    int Stream() const { return m_stream; }

    // `complete` runs on the scanning thread once the table is complete, or at once on this
    // thread where it is complete already; it must not wait. The number returned ends it.
    int Listen(std::function<void()> complete);
    // Once this returns, the listener `listener` is no longer called.
    void Unlisten(int listener);

    // Waits until the table knows frame `index`, is finished or is found unusable, `limit` has
    // passed, or `interrupt` (when given) is raised.
    void WaitUntilKnown(int index, std::chrono::milliseconds limit,
                        const InterruptFlag* interrupt = nullptr) const {
        WaitUntil([index](const FrameTable& table) { return table.Known() > index; }, limit,
                  interrupt);
    }
    // The same, until `tells` (run on the table under the lock) is true.
    template <typename Condition>
    void WaitUntil(Condition tells, std::chrono::milliseconds limit,
                   const InterruptFlag* interrupt = nullptr) const;

    // Runs `query` on the table under the lock.
    template <typename Query>
    auto Read(Query query) const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return query(m_table);
    }

private:
    FrameIndexScan(std::string path, int stream, std::chrono::microseconds pace);
    void Run();
    enum class Outcome {
        Complete,
        Incomplete,  // the packets could not all be read
        // The timestamps contradict themselves, and the table starts again to be read by the
        // stream alone.
        Contradicted,
    };
    // Reads the open movie's packets into the table.
    Outcome ReadPackets(Demuxer& demuxer);
    // The same into `table`, each placed by its stream alone (see PacketOrder).
    Outcome ReadPacketsInStreamOrder(Demuxer& demuxer, FrameTable& table);
    static int Interrupt(void* scan);

    const std::string m_path;
    const int m_stream;
    const std::chrono::microseconds m_pace;
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    FrameTable m_table;
    // The table, found unusable, is being read once more in its stream's order: no wait ends on
    // it being unusable.
    bool m_reordering = false;  // under m_mutex
    // Held while listeners are called, so that Unlisten waits for a call under way.
    std::mutex m_listenMutex;
    std::map<int, std::function<void()>> m_listeners;
    int m_lastListener = 0;
    bool m_complete = false;  // under m_listenMutex
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

template <typename Condition>
void FrameIndexScan::WaitUntil(Condition tells, std::chrono::milliseconds limit,
                               const InterruptFlag* interrupt) const {
    // How often a wait looks at its interrupt flag, which wakes nothing when it is raised.
    constexpr std::chrono::milliseconds kInterruptLook{10};
    const auto deadline = std::chrono::steady_clock::now() + limit;
    std::unique_lock<std::mutex> lock(m_mutex);
    const auto known = [&] {
        return m_table.Finished() || (!m_table.Usable() && !m_reordering) || tells(m_table);
    };
    while (!known() && (interrupt == nullptr || !interrupt->Raised())) {
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) {
            return;
        }
        m_changed.wait_for(
            lock, std::min<std::chrono::steady_clock::duration>(deadline - now, kInterruptLook));
    }
}
