// A small pool of threads that write kept frames as image files while the walk reads on. A
// bounded queue of a few frames per writer keeps memory flat whatever the run's length: the walk
// waits only when the queue is full, and then on the writers, never on the window. Frames are
// encoded side by side but stored in the order they came, so that the images on disk are always
// the first ones handed in; the first that cannot be written stops the pool, and nothing handed
// in after it is stored.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <opencv2/core.hpp>

#include "images/image_files.h"
#include "platform/write_failure.h"

class ImageWriterPool {
public:
    // The two halves of writing an image (see EncodeImage and StoreImage), each saying why when
    // it fails. Called on the writers' threads; encodings run side by side, stores one at a time.
    using EncodeFunction =
        std::function<EncodedImage(const std::string& path, const cv::Mat& frame)>;
    using StoreFunction = std::function<std::optional<platform::WriteFailure>(
        const std::string& path, const std::vector<uchar>& bytes)>;

    // Frames that may wait for each writer, besides the one it writes.
    static constexpr int kQueuedPerWriter = 2;

    // `writers` threads (at least one) start at once. Without functions, the program's own
    // EncodeImage and StoreImage.
    explicit ImageWriterPool(int writers, EncodeFunction encode = {}, StoreFunction store = {});
    // Finishes.
    ~ImageWriterPool();
    ImageWriterPool(const ImageWriterPool&) = delete;
    ImageWriterPool& operator=(const ImageWriterPool&) = delete;

    // The writers of a run unless it asks for another number: one per core.
    static int OnePerCore();

    // Queues the frame to be written at `path`, waiting while the queue is full. The pool takes
    // the frame's buffer itself: the caller must hold the only reference to it. False, with
    // nothing queued, once a write has failed or the pool has finished.
    bool Submit(std::string path, cv::Mat&& frame);
    // Waits until every frame handed in has been written, or dropped behind a failed one, and
    // ends the writers. The pool takes no more frames afterwards.
    void Finish();

    // True once a write has failed. Safe from any thread.
    bool Failed() const { return m_failed; }
    // The images stored so far: always the first ones handed in. Safe from any thread.
    int Written() const { return m_written; }
    // The write that failed: which image and why.
    std::optional<platform::WriteFailure> FirstFailure() const;

private:
    struct Job {
        long long sequence = 0;
        std::string path;
        cv::Mat frame;
    };

    // An encoded image on its way to be stored, or why it could not be encoded.
    struct Encoded {
        std::string path;
        std::vector<uchar> bytes;
        std::optional<platform::WriteFailure> failure;
    };

    void WriterLoop();
    // Stores `image` (whose turn it is) and then every parked image whose turn follows; called
    // and returns with `lock` held.
    void StoreInTurn(std::unique_lock<std::mutex>& lock, Encoded image);
    void Fail(platform::WriteFailure failure);

    EncodeFunction m_encode;
    StoreFunction m_store;
    std::size_t m_capacity;
    mutable std::mutex m_mutex;
    std::condition_variable m_jobQueued;   // to the writers: a job waits, or the pool finishes
    std::condition_variable m_spaceFreed;  // to the submitter: a job left the queue
    std::condition_variable m_turnPassed;  // to the writers: the next image may be stored
    std::deque<Job> m_queue;
    // Images encoded before their turn, by sequence number: their writer went on to the next
    // frame instead of waiting. At most one per writer.
    std::map<long long, Encoded> m_parked;
    std::size_t m_parkLimit;
    long long m_submitted = 0;
    long long m_nextToStore = 0;  // the sequence number whose turn it is to be stored
    bool m_finishing = false;
    std::atomic<bool> m_failed{false};
    std::atomic<int> m_written{0};
    std::optional<platform::WriteFailure> m_failure;
    std::vector<std::thread> m_writers;
};
