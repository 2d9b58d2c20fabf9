// Per-thread processor times from /proc.
#include "bench/export/thread_cpu.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/syscall.h>
#include <unistd.h>

namespace bench {
namespace {

struct StatLine {
    bool valid = false;
    std::string name;
    pid_t parent = 0;
    double cpuSeconds = 0.0;
    int processor = -1;  // the core it last ran on
};

// Reads a /proc/.../stat file: the name in parentheses, then the fields after it.
StatLine ReadStat(const std::filesystem::path& file) {
    StatLine line;
    std::ifstream in(file);
    std::string text;
    if (!std::getline(in, text)) {
        return line;
    }
    const std::size_t open = text.find('(');
    const std::size_t close = text.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open) {
        return line;
    }
    line.name = text.substr(open + 1, close - open - 1);
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    // Fields 3 on: state, ppid, ..., utime (14th of the line), stime (15th), processor (39th).
    long long utime = 0;
    long long stime = 0;
    for (int number = 3; number <= 39 && fields >> field; ++number) {
        if (number == 4) {
            line.parent = static_cast<pid_t>(std::stoll(field));
        } else if (number == 14) {
            utime = std::stoll(field);
        } else if (number == 15) {
            stime = std::stoll(field);
            line.valid = true;
        } else if (number == 39) {
            line.processor = std::stoi(field);
        }
    }
    line.cpuSeconds =
        static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
    return line;
}

// Seconds the thread has waited, ready, for a core: the second figure of its schedstat.
double ReadWaitSeconds(const std::filesystem::path& file) {
    std::ifstream in(file);
    long long running = 0;
    long long waiting = 0;
    in >> running >> waiting;
    return static_cast<double>(waiting) * 1e-9;
}

// `runThread`: the run's worker; the decoder's threads it starts bear its name too.
std::string GroupOf(pid_t thread, const std::string& name, pid_t runThread) {
    if (thread == getpid()) {
        return "ui";
    }
    if (thread == runThread) {
        return "run";
    }
    if (name.rfind("stillpick-write", 0) == 0) {
        return "writer";
    }
    return "codec";
}

}  // namespace

ThreadCpuSampler::~ThreadCpuSampler() {
    if (m_sampler.joinable()) {
        Stop();
    }
}

void ThreadCpuSampler::Start() {
    m_threads.clear();
    m_stop = false;
    if (m_xServer != 0) {
        m_xServerFirst = ReadStat("/proc/" + std::to_string(m_xServer) + "/stat").cpuSeconds;
    }
    Sample();
    for (auto& [id, times] : m_threads) {
        times.first = times.last;
        times.waitFirst = times.waitLast;
        times.bornDuringRun = false;
    }
    m_codecSamples = 0;
    m_codecSameCore = 0;
    std::atomic<bool> started{false};
    m_sampler = std::thread([this, &started] {
        m_samplerId = static_cast<pid_t>(syscall(SYS_gettid));
        started = true;
        while (!m_stop) {
            Sample();
            // Seldom enough that its own reading of /proc takes next to nothing from the run it
            // measures, which on two busy cores the command line it is compared with is spared.
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });
    while (!started) {
        std::this_thread::yield();
    }
}

CpuByGroup ThreadCpuSampler::Stop() {
    m_stop = true;
    m_sampler.join();
    Sample();
    CpuByGroup groups;
    m_waits.clear();
    const pid_t runThread = RunThread();
    for (const auto& [id, times] : m_threads) {
        if (id != m_samplerId) {
            const std::string group = GroupOf(id, times.name, runThread);
            groups[group] += times.last - times.first;
            m_waits[group] += times.waitLast - times.waitFirst;
        }
    }
    if (m_xServer != 0) {
        groups["xserver"] =
            ReadStat("/proc/" + std::to_string(m_xServer) + "/stat").cpuSeconds - m_xServerFirst;
    }
    return groups;
}

pid_t ThreadCpuSampler::RunThread() const {
    for (const auto& [id, times] : m_threads) {
        // The first started during the run: the preview's reader bears the name too.
        if (times.bornDuringRun && times.name.rfind("stillpick-run", 0) == 0) {
            return id;
        }
    }
    return 0;
}

void ThreadCpuSampler::Sample() {
    std::error_code error;
    // The two decoder threads that ran most since the last sample, and where.
    double busiest[2] = {0.0, 0.0};
    int busiestCore[2] = {-1, -1};
    // As the last sample found it: the worker lives through the run.
    const pid_t runThread = RunThread();
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task", error)) {
        const pid_t id = static_cast<pid_t>(std::stol(entry.path().filename().string()));
        const StatLine line = ReadStat(entry.path() / "stat");
        if (!line.valid) {
            continue;
        }
        // A thread born during the run starts from nothing.
        ThreadTimes& times = m_threads[id];
        const double ran = line.cpuSeconds - times.last;
        times.name = line.name;
        times.last = line.cpuSeconds;
        times.waitLast = ReadWaitSeconds(entry.path() / "schedstat");
        if (ran > 0.0 && GroupOf(id, line.name, runThread) == "codec") {
            const int slot = ran > busiest[0] ? 0 : (ran > busiest[1] ? 1 : 2);
            if (slot == 0) {
                busiest[1] = busiest[0];
                busiestCore[1] = busiestCore[0];
            }
            if (slot < 2) {
                busiest[slot] = ran;
                busiestCore[slot] = line.processor;
            }
        }
    }
    if (busiestCore[1] >= 0) {
        ++m_codecSamples;
        m_codecSameCore += busiestCore[0] == busiestCore[1] ? 1 : 0;
    }
}

pid_t SiblingXServer() {
    const pid_t parent = getppid();
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        const StatLine line = ReadStat(entry.path() / "stat");
        if (line.valid && line.parent == parent && line.name == "Xvfb") {
            return static_cast<pid_t>(std::stol(name));
        }
    }
    return 0;
}

}  // namespace bench
