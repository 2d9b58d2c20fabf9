// A small pool of threads that write kept frames as image files while the walk reads on. What
// the pool holds (frames waiting, frames being encoded, encoded images waiting to be stored) is
// bounded in bytes by a budget shared with every other pool of the process, and in frames by a
// few per writer: the walk waits only when either is spent, and then on the writers, never on
// the window. Frames are encoded side by side but stored in the order they came, so that the
// images on disk are always the first ones handed in; the first that cannot be written stops the
// pool, and nothing handed in after it is stored. A stop drops the frames no writer has taken.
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
#include "images/writer_budget.h"
#include "platform/write_failure.h"

class ImageWriterPool {
public:
    // The two halves of writing an image (see EncodeImage and StoreImage), each saying why when
    // it fails. Called on the writers' threads; encodings run side by side, stores one at a time.
    using EncodeFunction =
        std::function<EncodedImage(const std::string& path, const cv::Mat& frame)>;
    using StoreFunction = std::function<std::optional<platform::WriteFailure>(
        const std::string& path, const std::vector<uchar>& bytes)>;

    // Frames that may wait for each writer, besides the one it writes, when the budget has room
    // for them: enough to keep the writers busy while the walk seeks, few enough that a stop
    // drops little and the progress stays close to the walk.
    static constexpr int kQueuedPerWriter = 2;

    // `writers` threads (at least one) start at once. Without functions, the program's own
    // EncodeImage and StoreImage. What the pool holds is taken from `budget`, which must outlive
    // the pool.
    explicit ImageWriterPool(int writers, EncodeFunction encode = {}, StoreFunction store = {},
                             WriterBudget& budget = WriterBudget::Process());
    // Finishes.
    ~ImageWriterPool();
    ImageWriterPool(const ImageWriterPool&) = delete;
    ImageWriterPool& operator=(const ImageWriterPool&) = delete;

    // The writers of a run unless it asks for another number: one per core.
    static int OnePerCore();

    // Queues the frame to be written at `path`, waiting while the queue is full or the budget
    // is spent; a pool that holds nothing takes the frame at once. The frame is charged to the
    // budget by its bytes until it is encoded, the encoded image by its bytes until it is
    // stored. The pool takes the frame's buffer itself: the caller must hold the only reference
    // to it. The image carries `tags`, put into its encoded bytes (AddStillTags). Called from
    // one thread at a time. False, with nothing queued, once a write has failed or the pool has
    // been stopped or has finished.
    bool Submit(std::string path, cv::Mat&& frame, StillTags tags = {});
    // Ends the run early, from any thread, without waiting: the frames no writer has taken are
    // dropped, and so is anything that would be stored after the images next in turn, at most
    // one per writer; those are finished, each whole. The pool takes no more frames, and a
    // waiting Submit returns.
    void Stop();
    // Waits until every frame handed in has been written or dropped behind a failed one, or
    // until a stop, whichever comes first; the writers go on with the images next in turn after
    // a stop. The pool takes no more frames afterwards. The walk's end waits here, so that a stop
    // arriving while the last images are stored does not wait for the disk.
    void Settle();
    // Waits until every frame handed in has been written, or dropped behind a failed one or by
    // a stop, and ends the writers. The pool takes no more frames afterwards.
    void Finish();

    // True once a write has failed. Safe from any thread.
    bool Failed() const { return m_failed; }
    // True once Stop has been called. Safe from any thread.
    bool Stopped() const { return m_stopped; }
    // The images stored so far: always the first ones handed in. Safe from any thread.
    int Written() const { return m_written; }
    // The write that failed: which image and why.
    std::optional<platform::WriteFailure> FirstFailure() const;

private:
    struct Job {
        long long sequence = 0;
        std::string path;
        cv::Mat frame;
        StillTags tags;
        std::size_t charge = 0;  // the bytes taken from the budget for it
    };

    // An encoded image on its way to be stored, or why it could not be encoded.
    struct Encoded {
        std::string path;
        std::vector<uchar> bytes;
        std::optional<platform::WriteFailure> failure;
        std::size_t charge = 0;
    };

    void WriterLoop();
    // Stores `image` (whose turn it is) and then every parked image whose turn follows, up to
    // the store limit; called and returns with `lock` held.
    void StoreInTurn(std::unique_lock<std::mutex>& lock, Encoded image);
    void Fail(long long sequence, platform::WriteFailure failure);
    // Nothing from `limit` on is stored: the queue and the parked images from there are dropped
    // and the pool takes no more frames. Called with the mutex held.
    void CloseAt(long long limit);
    // Waiters look again at the pool's state. Called with the mutex held.
    void WakeAll();

    EncodeFunction m_encode;
    StoreFunction m_store;
    const int m_writerCount;
    WriterBudget::Share m_share;
    const std::size_t m_queueLimit;
    mutable std::mutex m_mutex;
    std::condition_variable m_jobQueued;   // to the writers: a job waits, or the pool finishes
    std::condition_variable m_spaceFreed;  // to the submitter: a job left the queue
    std::condition_variable m_turnPassed;  // to the writers: the next image may be stored
    std::deque<Job> m_queue;
    // Images encoded before their turn, by sequence number: their writer went on to the next
    // frame instead of waiting. At most one per writer.
    std::map<long long, Encoded> m_parked;
    const std::size_t m_parkLimit;
    long long m_submitted = 0;
    long long m_nextToStore = 0;  // the sequence number whose turn it is to be stored
    // Sequence numbers from here on are never stored: set by a failure or a stop. Read without
    // the mutex only to skip an encoding that would be thrown away.
    std::atomic<long long> m_storeLimit;
    bool m_finishing = false;
    // No more frames are taken: failed, stopped or finishing. Read by the budget's wait.
    std::atomic<bool> m_closed{false};
    std::atomic<bool> m_failed{false};
    std::atomic<bool> m_stopped{false};
    std::atomic<int> m_written{0};
    std::optional<platform::WriteFailure> m_failure;
    std::vector<std::thread> m_writers;
};
