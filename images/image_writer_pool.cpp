// Image writer pool: a mutex-guarded queue, writers that take jobs off it in order, encode them
// side by side and store them by turns (an image encoded early is parked for the writer whose turn
// it is to store), and a submitter that waits for room. Every frame buffer and every encoded image
// is handed over under the mutex and touched by one thread at a time.
#include "images/image_writer_pool.h"

#include <algorithm>
#include <utility>

#include <pthread.h>

using platform::WriteFailure;

ImageWriterPool::ImageWriterPool(int writers, EncodeFunction encode, StoreFunction store)
    : m_encode(std::move(encode)),
      m_store(std::move(store)),
      m_capacity(static_cast<std::size_t>(std::max(1, writers) * kQueuedPerWriter)),
      m_parkLimit(static_cast<std::size_t>(std::max(1, writers))) {
    if (!m_encode) {
        m_encode = EncodeImage;
    }
    if (!m_store) {
        m_store = StoreImage;
    }
    for (int i = 0; i < std::max(1, writers); ++i) {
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
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

bool ImageWriterPool::Submit(std::string path, cv::Mat&& frame) {
    std::unique_lock lock(m_mutex);
    m_spaceFreed.wait(lock, [&] { return m_queue.size() < m_capacity || m_failed || m_finishing; });
    if (m_failed || m_finishing) {
        return false;
    }
    m_queue.push_back(Job{m_submitted++, std::move(path), std::move(frame)});
    frame.release();
    m_jobQueued.notify_one();
    return true;
}

void ImageWriterPool::Finish() {
    {
        std::lock_guard lock(m_mutex);
        m_finishing = true;
    }
    m_jobQueued.notify_all();
    m_spaceFreed.notify_all();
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

// Called with the mutex held.
void ImageWriterPool::Fail(WriteFailure failure) {
    if (!m_failed) {
        m_failure = std::move(failure);
        m_failed = true;
    }
    // What still waits is not written: the run stops at this image.
    m_queue.clear();
    m_spaceFreed.notify_all();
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

        Encoded image{std::move(job.path), {}, {}};
        if (!m_failed) {
            EncodedImage encoded = m_encode(image.path, job.frame);
            if (WriteFailure* failure = std::get_if<WriteFailure>(&encoded)) {
                image.failure = std::move(*failure);
            } else {
                image.bytes = std::get<std::vector<uchar>>(std::move(encoded));
            }
        }
        // The buffer is freed here, on the thread that used it last.
        job.frame.release();

        // Stored by turns, in the order handed in: a later image never lands before an earlier
        // one that may yet fail. An image done early is parked for the writer whose turn it is,
        // so that this one goes on encoding; only when enough are parked does it wait.
        std::unique_lock lock(m_mutex);
        if (m_nextToStore != job.sequence && m_parked.size() < m_parkLimit) {
            m_parked.emplace(job.sequence, std::move(image));
            continue;
        }
        m_turnPassed.wait(lock, [&] { return m_nextToStore == job.sequence; });
        StoreInTurn(lock, std::move(image));
    }
}

void ImageWriterPool::StoreInTurn(std::unique_lock<std::mutex>& lock, Encoded image) {
    for (;;) {
        if (!m_failed) {
            if (image.failure) {
                Fail(std::move(*image.failure));
            } else {
                lock.unlock();
                std::optional<WriteFailure> failure = m_store(image.path, image.bytes);
                lock.lock();
                if (!failure) {
                    ++m_written;
                } else {
                    Fail(std::move(*failure));
                }
            }
        }
        ++m_nextToStore;
        m_turnPassed.notify_all();
        const auto next = m_parked.find(m_nextToStore);
        if (next == m_parked.end()) {
            return;
        }
        image = std::move(next->second);
        m_parked.erase(next);
    }
}
