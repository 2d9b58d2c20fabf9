// How many threads a movie's decoder gets, and where they start.
#include "source/decoder_threads.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iterator>

#include <sched.h>
#include <unistd.h>

namespace {

constexpr int kMaxThreads = 16;
constexpr int64_t kPixelsPerThread = 64 * 1024;
constexpr int64_t kOneThreadPixels = 640 * 480;

std::atomic<int> g_forcedThreads{0};

}  // namespace

void ForceDecoderThreadCount(int count) {
    g_forcedThreads = std::clamp(count, 0, kMaxThreads);
}

int DecoderThreadCount(int width, int height, unsigned cores) {
    if (const int forced = g_forcedThreads; forced > 0) {
        return forced;
    }
    const int available = static_cast<int>(std::clamp(cores, 1u, unsigned{kMaxThreads}));
    if (width <= 0 || height <= 0) {
        return available;
    }
    const int64_t pixels = int64_t{width} * height;
    if (pixels <= kOneThreadPixels) {
        return 1;
    }
    const int64_t wanted = (pixels + kPixelsPerThread - 1) / kPixelsPerThread;
    return static_cast<int>(std::clamp<int64_t>(wanted, 1, available));
}

namespace {

// The cores of the main thread, which no spread ever narrows: another thread may have been started
// while a decoder opened, and be spread with its threads for a moment, and its own decoder's
// threads would start on its one core.
bool ProcessCores(cpu_set_t& cores) {
    CPU_ZERO(&cores);
    return sched_getaffinity(getpid(), sizeof cores, &cores) == 0;
}

std::vector<int> ThreadIds() {
    std::vector<int> threads;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task", error)) {
        threads.push_back(std::atoi(entry.path().filename().c_str()));
    }
    std::sort(threads.begin(), threads.end());
    return threads;
}

}  // namespace

void DecoderThreadSpread::NoteThreadsBefore() {
    Release();
    m_before = ThreadIds();
}

void DecoderThreadSpread::SpreadNewThreads() {
    cpu_set_t process;
    if (!ProcessCores(process) || CPU_COUNT(&process) < 2) {
        return;
    }
    std::vector<int> cores;
    for (int core = 0; core < CPU_SETSIZE; ++core) {
        if (CPU_ISSET(core, &process)) {
            cores.push_back(core);
        }
    }
    const std::vector<int> after = ThreadIds();
    std::set_difference(after.begin(), after.end(), m_before.begin(), m_before.end(),
                        std::back_inserter(m_spread));
    m_before.clear();
    for (std::size_t i = 0; i < m_spread.size(); ++i) {
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(cores[i % cores.size()], &one);
        sched_setaffinity(m_spread[i], sizeof one, &one);
    }
}

void DecoderThreadSpread::Release() {
    if (m_spread.empty()) {
        return;
    }
    cpu_set_t process;
    if (ProcessCores(process)) {
        for (const int thread : m_spread) {
            sched_setaffinity(thread, sizeof process, &process);
        }
    }
    m_spread.clear();
}
