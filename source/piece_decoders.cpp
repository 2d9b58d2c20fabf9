// Decoding the pieces on threads of their own, each with a capture of its own.
#include "source/piece_decoders.h"

#include <chrono>

#include "source/movie_capture.h"

namespace {

// How often a wait for the next frame looks at the run's stop request.
constexpr std::chrono::milliseconds kStopLook{20};
// The most reads waiting, pictures or not: decoders of pieces without pictures stay near the
// frame taken next too.
constexpr std::size_t kMostReads = 4096;

}  // namespace

PieceDecoders::PieceDecoders(Movie movie, std::vector<int> frames, std::vector<bool> pictured,
                             std::vector<FramePiece> pieces, PieceDecoding how, int picturesAhead,
                             const std::atomic<bool>* stop)
    : m_movie(std::move(movie)),
      m_wanted(std::move(frames)),
      m_pictured(std::move(pictured)),
      m_pieces(std::move(pieces)),
      m_picturesAhead(static_cast<std::size_t>(std::max(1, picturesAhead))),
      m_stop(stop) {
    m_threads.reserve(static_cast<std::size_t>(how.decoders));
    for (int i = 0; i < how.decoders; ++i) {
        m_threads.emplace_back([this, threads = how.threadsEach] { Decode(threads); });
    }
}

PieceDecoders::~PieceDecoders() {
    {
        std::lock_guard lock(m_mutex);
        m_ended = true;
    }
    m_interrupt = true;
    m_taken.notify_all();
    for (std::thread& thread : m_threads) {
        thread.join();
    }
}

std::optional<int> PieceDecoders::NextIndex() const {
    std::lock_guard lock(m_mutex);
    return m_next < m_wanted.size() ? std::optional<int>(m_wanted[m_next]) : std::nullopt;
}

std::optional<ReadOutcome> PieceDecoders::Take(cv::Mat& picture) {
    picture.release();
    std::unique_lock lock(m_mutex);
    if (m_next >= m_wanted.size()) {
        return ReadOutcome::Ended;
    }
    auto ready = m_ready.find(m_next);
    while (ready == m_ready.end()) {
        // The decoders' captures look at this flag, not at the run's: a wait passes a stop on.
        if (*m_stop) {
            m_interrupt = true;
        }
        m_readDone.wait_for(lock, kStopLook);
        ready = m_ready.find(m_next);
    }
    const std::optional<ReadOutcome> outcome = ready->second.outcome;
    picture = std::move(ready->second.picture);
    m_pictures -= picture.empty() ? 0 : 1;
    m_ready.erase(ready);
    ++m_next;
    lock.unlock();
    m_taken.notify_all();
    return outcome;
}

void PieceDecoders::Decode(int threads) {
    MovieCapture capture;
    capture.SetDecoderThreadLimit(threads);
    capture.SetPictureOptions(m_movie.pictures);
    capture.SetInterruptFlag(&m_interrupt);
    const bool opened = capture.Open(m_movie.path, m_movie.scan) == OpenProblem::None;
    for (;;) {
        std::size_t piece = 0;
        {
            std::lock_guard lock(m_mutex);
            if (m_ended || m_nextPiece >= m_pieces.size()) {
                return;
            }
            piece = m_nextPiece++;
        }
        for (std::size_t place = m_pieces[piece].first; place < m_pieces[piece].end; ++place) {
            const bool pictured = m_pictured.empty() || m_pictured[place];
            {
                // Room for one more read (and picture), except for the one taken next, which
                // never waits.
                std::unique_lock lock(m_mutex);
                m_taken.wait(lock, [&] {
                    return m_ended || place == m_next ||
                           (m_ready.size() < kMostReads &&
                            (!pictured || m_pictures < m_picturesAhead));
                });
                if (m_ended) {
                    return;
                }
            }
            Read read;
            if (opened) {
                capture.SeekFrame(m_wanted[place]);
                read.outcome = capture.Grab();
                if (read.outcome == ReadOutcome::Frame && pictured) {
                    read.outcome = capture.RetrieveGrabbed(read.picture);
                }
            }
            {
                std::lock_guard lock(m_mutex);
                m_pictures += read.picture.empty() ? 0 : 1;
                m_ready.emplace(place, std::move(read));
            }
            m_readDone.notify_one();
        }
    }
}
