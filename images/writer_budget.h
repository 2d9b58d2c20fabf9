// The bytes that image writers may hold at once: frames waiting, frames being encoded and
// encoded images waiting to be stored. One budget serves the whole process, so that movies
// exported side by side share it instead of each taking memory of its own.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>

class WriterBudget {
public:
    explicit WriterBudget(std::size_t limit);
    WriterBudget(const WriterBudget&) = delete;
    WriterBudget& operator=(const WriterBudget&) = delete;

    // The budget of the process's image writers, DefaultLimit() bytes.
    static WriterBudget& Process();
    // A few 1080p frames for each core, within a small share of the machine's memory.
    static std::size_t DefaultLimit();

    std::size_t Limit() const { return m_limit; }
    // The bytes held by all holders together. Safe from any thread.
    std::size_t InUse() const;

    // One holder's part of the budget (one writer pool's): what it holds, so that a holder that
    // holds nothing is never kept waiting by the others. Safe from any thread.
    class Share {
    public:
        explicit Share(WriterBudget& budget) : m_budget(budget) {}
        // Gives back whatever is still held.
        ~Share();
        Share(const Share&) = delete;
        Share& operator=(const Share&) = delete;

        // Takes `bytes`, waiting while they do not fit beside what all holders hold; at once
        // when this share holds nothing, whatever the others hold and however large the bytes,
        // so that every holder always moves on. False, with nothing taken, once `cancelled`
        // says so: it is asked before waiting, whenever bytes are given back and on Wake.
        bool Take(std::size_t bytes, const std::function<bool()>& cancelled);
        // Takes `bytes` without waiting, even beyond the limit: for a writer, which must never
        // wait for the budget (only writers give bytes back).
        void TakeNow(std::size_t bytes);
        void Give(std::size_t bytes);
        // Makes a waiting Take ask `cancelled` again.
        void Wake();
        std::size_t Held() const;

    private:
        WriterBudget& m_budget;
        std::size_t m_held = 0;  // guarded by the budget's mutex
    };

private:
    const std::size_t m_limit;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;  // bytes were given back, or a waiter is to look again
    std::size_t m_inUse = 0;
};
