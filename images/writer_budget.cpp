// The writers' budget: one mutex-guarded count of bytes, and the holders that wait on it.
#include "images/writer_budget.h"

#include <algorithm>
#include <thread>

#include <unistd.h>

#include "platform/usable_cores.h"

namespace {

constexpr std::size_t kMegabyte = std::size_t{1} << 20;
// A 1080p frame as the walk hands it over: 8-bit blue, green and red.
constexpr std::size_t kFrameBytes1080p = std::size_t{1920} * 1080 * 3;
// One frame being encoded, one encoded and waiting for its turn to be stored and one waiting to
// be encoded keep a writer busy; more only adds memory.
constexpr std::size_t kFramesPerCore = 3;
// Never less, so that a machine of few cores still holds a couple of 4K frames (25 MB each)
// and its writers are not starved by large frames.
constexpr std::size_t kLeast = 64 * kMegabyte;
// Never more: beyond this, frames wait longer, the writers go no faster.
constexpr std::size_t kMost = 256 * kMegabyte;
// Nor more than this share of the machine's memory, which the decoders and the window need too.
constexpr std::size_t kMemoryShare = 8;

std::size_t PhysicalMemory() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || pageSize <= 0) {
        return 0;
    }
    return static_cast<std::size_t>(pages) * static_cast<std::size_t>(pageSize);
}

}  // namespace

WriterBudget::WriterBudget(std::size_t limit) : m_limit(limit) {}

WriterBudget& WriterBudget::Process() {
    static WriterBudget budget(DefaultLimit());
    return budget;
}

std::size_t WriterBudget::DefaultLimit() {
    // The writers of all runs together take about one thread per core, whatever the number of
    // movies exported at once, so the budget follows the cores, not the movies.
    const auto cores = static_cast<std::size_t>(platform::UsableCores());
    std::size_t limit = std::clamp(cores * kFramesPerCore * kFrameBytes1080p, kLeast, kMost);
    if (const std::size_t memory = PhysicalMemory(); memory > 0) {
        limit = std::min(limit, memory / kMemoryShare);
    }
    return limit;
}

std::size_t WriterBudget::InUse() const {
    std::lock_guard lock(m_mutex);
    return m_inUse;
}

WriterBudget::Share::~Share() {
    std::lock_guard lock(m_budget.m_mutex);
    m_budget.m_inUse -= m_held;
    m_held = 0;
    m_budget.m_changed.notify_all();
}

bool WriterBudget::Share::Take(std::size_t bytes, const std::function<bool()>& cancelled) {
    std::unique_lock lock(m_budget.m_mutex);
    m_budget.m_changed.wait(lock, [&] {
        return cancelled() || m_held == 0 || m_budget.m_inUse + bytes <= m_budget.m_limit;
    });
    if (cancelled()) {
        return false;
    }
    m_held += bytes;
    m_budget.m_inUse += bytes;
    return true;
}

void WriterBudget::Share::TakeNow(std::size_t bytes) {
    std::lock_guard lock(m_budget.m_mutex);
    m_held += bytes;
    m_budget.m_inUse += bytes;
}

void WriterBudget::Share::Give(std::size_t bytes) {
    if (bytes == 0) {
        return;
    }
    {
        std::lock_guard lock(m_budget.m_mutex);
        bytes = std::min(bytes, m_held);
        m_held -= bytes;
        m_budget.m_inUse -= bytes;
    }
    // Every holder may be waiting: any of them may fit now.
    m_budget.m_changed.notify_all();
}

void WriterBudget::Share::Wake() {
    // Under the mutex: a waiter that has just found `cancelled` false is then already waiting.
    std::lock_guard lock(m_budget.m_mutex);
    m_budget.m_changed.notify_all();
}

std::size_t WriterBudget::Share::Held() const {
    std::lock_guard lock(m_budget.m_mutex);
    return m_held;
}
