// Image writer pool: a mutex-guarded queue, writers that take jobs off it in order, encode them
// side by side and store them by turns (an image encoded early is parked for the writer whose turn
// it is to store), and a submitter that waits for room in the queue and in the budget. Every frame
// buffer and every encoded image is handed over under the mutex and touched by one thread at a
// time. A failure or a stop sets a store limit: what lies at or beyond it is dropped.
#include "images/image_writer_pool.h"

#include <algorithm>
#include <climits>
#include <utility>

#include <pthread.h>

#include "images/image_files.h"
#include "platform/usable_cores.h"

using platform::WriteFailure;

namespace {

// What a frame costs the budget: its pixels.
std::size_t FrameBytes(const cv::Mat& frame) {
    return std::max<std::size_t>(1, frame.total() * frame.elemSize());
}

}  // namespace

ImageWriterPool::ImageWriterPool(int writers, EncodeFunction encode, StoreFunction store,
                                 WriterBudget& budget)
    : m_encode(std::move(encode)),
      m_store(std::move(store)),
      m_writerCount(std::max(1, writers)),
      m_share(budget),
      m_queueLimit(static_cast<std::size_t>(m_writerCount * kQueuedPerWriter)),
      m_parkLimit(static_cast<std::size_t>(m_writerCount)),
      m_storeLimit(LLONG_MAX) {
    if (!m_encode) {
        m_encode = [](const std::string& path, const cv::Mat& frame) {
            return EncodeImage(path, frame);
        };
    }
    if (!m_store) {
        m_store = StoreImage;
    }
    for (int i = 0; i < m_writerCount; ++i) {
        m_writers.emplace_back([this] {
            // Named so that per-thread tools tell the writers from the decoder's threads.
            pthread_setname_np(pthread_self(), "stillpick-write");
            WriterLoop();
        });
    }
}

ImageWriterPool::~ImageWriterPool() {
    Finish();
}

int ImageWriterPool::OnePerCore() {
    return platform::UsableCores();
}

bool ImageWriterPool::Submit(std::string path, cv::Mat&& frame, StillTags tags) {
    {
        std::unique_lock lock(m_mutex);
        m_spaceFreed.wait(lock, [&] { return m_queue.size() < m_queueLimit || m_closed; });
        if (m_closed) {
            return false;
        }
    }
    // Outside the pool's mutex: the writers give bytes back while the walk waits here.
    const std::size_t charge = FrameBytes(frame);
    if (!m_share.Take(charge, [this] { return m_closed.load(); })) {
        return false;
    }
    std::unique_lock lock(m_mutex);
    if (m_closed) {
        lock.unlock();
        m_share.Give(charge);
        return false;
    }
    m_queue.push_back(
        Job{m_submitted++, std::move(path), std::move(frame), std::move(tags), charge});
    frame.release();
    m_jobQueued.notify_one();
    return true;
}

void ImageWriterPool::Stop() {
    std::deque<Job> dropped;
    {
        std::lock_guard lock(m_mutex);
        m_stopped = true;
        // The images next in turn that the writers have taken, one per writer at most, are
        // finished; from the first frame still queued on, nothing is.
        const long long taken = m_submitted - static_cast<long long>(m_queue.size());
        dropped.swap(m_queue);
        CloseAt(std::min(taken, m_nextToStore + m_writerCount));
        m_finishing = true;
        WakeAll();
    }
    std::size_t charge = 0;
    for (const Job& job : dropped) {
        charge += job.charge;
    }
    m_share.Give(charge);
}

void ImageWriterPool::Settle() {
    std::unique_lock lock(m_mutex);
    m_finishing = true;
    m_closed = true;
    WakeAll();
    m_turnPassed.wait(lock, [&] {
        return m_stopped || m_nextToStore >= std::min(m_submitted, m_storeLimit.load());
    });
}

void ImageWriterPool::Finish() {
    {
        std::lock_guard lock(m_mutex);
        m_finishing = true;
        m_closed = true;
        WakeAll();
    }
    for (std::thread& writer : m_writers) {
        if (writer.joinable()) {
            writer.join();
        }
    }
}

std::optional<WriteFailure> ImageWriterPool::FirstFailure() const {
    std::lock_guard lock(m_mutex);
    return m_failure;
}

void ImageWriterPool::WakeAll() {
    m_jobQueued.notify_all();
    m_spaceFreed.notify_all();
    m_turnPassed.notify_all();
    m_share.Wake();
}

void ImageWriterPool::CloseAt(long long limit) {
    m_closed = true;
    if (limit < m_storeLimit) {
        m_storeLimit = limit;
    }
    std::size_t charge = 0;
    for (const Job& job : m_queue) {
        charge += job.charge;
    }
    m_queue.clear();
    for (auto parked = m_parked.lower_bound(m_storeLimit); parked != m_parked.end();) {
        charge += parked->second.charge;
        parked = m_parked.erase(parked);
    }
    m_share.Give(charge);
}

// Called with the mutex held.
void ImageWriterPool::Fail(long long sequence, WriteFailure failure) {
    if (!m_failed) {
        m_failure = std::move(failure);
        m_failed = true;
    }
    // What still waits is not written: the run stops at this image.
    CloseAt(sequence);
    WakeAll();
}

void ImageWriterPool::WriterLoop() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(m_mutex);
            m_jobQueued.wait(lock, [&] { return !m_queue.empty() || m_finishing; });
            if (m_queue.empty()) {
                return;  // finishing, and nothing left to write
            }
            job = std::move(m_queue.front());
            m_queue.pop_front();
        }
        m_spaceFreed.notify_one();

        Encoded image{std::move(job.path), {}, std::nullopt, job.charge};
        // A frame that would not be stored (after a failure or a stop) is not encoded either.
        bool encoded = false;
        if (job.sequence < m_storeLimit) {
            EncodedImage result = m_encode(image.path, job.frame);
            // The metadata goes into the encoded bytes, on the writer's thread.
            if (std::vector<uchar>* bytes = std::get_if<std::vector<uchar>>(&result)) {
                if (std::optional<WriteFailure> failure =
                        AddStillTags(image.path, *bytes, job.tags)) {
                    result = std::move(*failure);
                }
            }
            if (WriteFailure* failure = std::get_if<WriteFailure>(&result)) {
                image.failure = std::move(*failure);
            } else {
                image.bytes = std::get<std::vector<uchar>>(std::move(result));
                encoded = true;
            }
        }
        // The buffer is freed here, on the thread that used it last.
        job.frame.release();
        // From now on the encoded image is what the pool holds for this frame. A writer never
        // waits for the budget: only writers give bytes back.
        const std::size_t held = encoded ? std::max<std::size_t>(1, image.bytes.size()) : 0;
        if (held > image.charge) {
            m_share.TakeNow(held - image.charge);
        } else {
            m_share.Give(image.charge - held);
        }
        image.charge = held;

        // Stored by turns, in the order handed in: a later image never lands before an earlier
        // one that may yet fail. An image done early is parked for the writer whose turn it is,
        // so that this one goes on encoding; only when enough are parked does it wait.
        std::unique_lock lock(m_mutex);
        const auto dropped = [&] { return job.sequence >= m_storeLimit; };
        if (!dropped() && m_nextToStore != job.sequence && m_parked.size() < m_parkLimit) {
            m_parked.emplace(job.sequence, std::move(image));
            continue;
        }
        m_turnPassed.wait(lock, [&] { return m_nextToStore == job.sequence || dropped(); });
        if (dropped()) {
            lock.unlock();
            m_share.Give(image.charge);
            continue;
        }
        StoreInTurn(lock, std::move(image));
    }
}

void ImageWriterPool::StoreInTurn(std::unique_lock<std::mutex>& lock, Encoded image) {
    for (;;) {
        const long long sequence = m_nextToStore;
        if (image.failure) {
            Fail(sequence, std::move(*image.failure));
        } else {
            lock.unlock();
            std::optional<WriteFailure> failure = m_store(image.path, image.bytes);
            lock.lock();
            if (!failure) {
                ++m_written;
            } else {
                Fail(sequence, std::move(*failure));
            }
        }
        m_share.Give(image.charge);
        ++m_nextToStore;
        m_turnPassed.notify_all();
        if (m_nextToStore >= m_storeLimit) {
            return;
        }
        const auto next = m_parked.find(m_nextToStore);
        if (next == m_parked.end()) {
            return;
        }
        image = std::move(next->second);
        m_parked.erase(next);
    }
}
