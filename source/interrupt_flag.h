// A stop request, owned by whoever reads the movie, that FFmpeg's I/O and the capture's long
// loops look at so that they give up within a fraction of a second.
#pragma once

#include <atomic>

class InterruptFlag {
public:
    // `flag` stays owned by the caller and must outlive its use here; nullptr: never interrupted.
    void Watch(const std::atomic<bool>* flag) { m_flag.store(flag); }
    bool Raised() const {
        const std::atomic<bool>* flag = m_flag.load();
        return flag != nullptr && flag->load();
    }

private:
    std::atomic<const std::atomic<bool>*> m_flag{nullptr};
};
