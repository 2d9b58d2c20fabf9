// A small pool of threads that write kept frames as image files while the walk reads on. A
// bounded queue of a few frames per writer keeps memory flat whatever the run's length: the walk
// waits only when the queue is full, and then on the writers, never on the window. The first
// write that fails stops the pool.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <opencv2/core.hpp>

// The number of image writers of a run; 0 (the default) gives one per core.
extern std::atomic<int> g_imageWriters;

class ImageWriterPool {
public:
    // Writes one image whole or not at all; false, with a reason in words for the user, when it
    // could not. Called on the writers' threads, several at a time.
    using WriteFunction =
        std::function<bool(const std::string& path, const cv::Mat& frame, std::string& reason)>;

    struct Failure {
        std::string path;
        std::string reason;
    };

    // Frames that may wait for each writer, besides the one it writes.
    static constexpr int kQueuedPerWriter = 2;

    // `writers` threads (at least one) start at once.
    ImageWriterPool(int writers, WriteFunction write);
    // Finishes.
    ~ImageWriterPool();
    ImageWriterPool(const ImageWriterPool&) = delete;
    ImageWriterPool& operator=(const ImageWriterPool&) = delete;

    // The writers of a run: g_imageWriters, or one per core when it is 0; at least one.
    static int WritersOfARun();

    // Queues the frame to be written at `path`, waiting while the queue is full. The pool takes
    // the frame's buffer itself: the caller must hold the only reference to it. False, with
    // nothing queued, once a write has failed or the pool has finished.
    bool Submit(std::string path, cv::Mat&& frame);
    // Waits until every queued frame has been written, and ends the writers. After a failure
    // the frames still waiting are dropped; those being written are finished. The pool takes no
    // more frames afterwards.
    void Finish();

    // True once a write has failed.
    bool Failed() const { return m_failed; }
    // The first write that failed: which image and why.
    std::optional<Failure> FirstFailure() const;

private:
    struct Job {
        std::string path;
        cv::Mat frame;
    };

    void WriterLoop();

    WriteFunction m_write;
    std::size_t m_capacity;
    mutable std::mutex m_mutex;
    std::condition_variable m_jobQueued;   // to the writers: a job waits, or the pool finishes
    std::condition_variable m_spaceFreed;  // to the submitter: a job was taken off the queue
    std::deque<Job> m_queue;
    bool m_finishing = false;
    std::atomic<bool> m_failed{false};
    std::optional<Failure> m_failure;
    std::vector<std::thread> m_writers;
};
