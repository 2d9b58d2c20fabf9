// Processor time per thread of this process, and of the X server beside it, during a run:
// what `top -H` shows, summed over the run. Threads are grouped by their role.
#pragma once

#include <sys/types.h>
#include <atomic>
#include <map>
#include <string>
#include <thread>

namespace bench {

// Seconds of processor time by group: "ui" (the user-interface thread), "run" (the run's
// worker), "writer" (image writers), "codec" (the decoder's threads and anything else of this
// process) and "xserver" (the X server process, when one was found).
using CpuByGroup = std::map<std::string, double>;

class ThreadCpuSampler {
public:
    // `xServer` is the X server's process id, 0 for none.
    explicit ThreadCpuSampler(pid_t xServer = 0) : m_xServer(xServer) {}
    ~ThreadCpuSampler();

    // Notes every thread's time now and samples every 100 ms from a thread of its own
    // (left out of the figures), so that threads that end during the run are counted up to their
    // last sample.
    void Start();
    CpuByGroup Stop();
    // Seconds each group spent ready to run but waiting for a core, from the scheduler's own
    // count; valid after Stop.
    const CpuByGroup& Waits() const { return m_waits; }
    // Of the samples in which two or more decoder threads ran, the share in which the two
    // busiest were last seen on the same core; valid after Stop.
    double CodecSameCoreShare() const {
        return m_codecSamples == 0 ? 0.0 : double(m_codecSameCore) / m_codecSamples;
    }

private:
    void Sample();
    pid_t RunThread() const;

    struct ThreadTimes {
        std::string name;
        double first = 0.0;
        double last = 0.0;
        double waitFirst = 0.0;
        double waitLast = 0.0;
        bool bornDuringRun = true;
    };
    pid_t m_xServer;
    double m_xServerFirst = 0.0;
    std::map<pid_t, ThreadTimes> m_threads;
    std::thread m_sampler;
    pid_t m_samplerId = 0;
    std::atomic<bool> m_stop{false};
    CpuByGroup m_waits;
    int m_codecSamples = 0;
    int m_codecSameCore = 0;
};

// The Xvfb process started beside this one by xvfb-run (a child of this process's parent);
// 0 when there is none.
pid_t SiblingXServer();

}  // namespace bench
