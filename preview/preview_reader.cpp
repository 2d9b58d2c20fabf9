// The preview's reader thread: requests, deliveries and openings, and the reads that serve them.
#include "preview/preview_reader.h"

#include <algorithm>
#include <type_traits>

#include "frame/frame_halving.h"

namespace {

// A frame this few frames ahead of the decoder is reached sooner by decoding on than a keyframe
// is by a jump.
constexpr int kDecodeOnReach = 4;
// A step at most this many frames before the exact frame shown last is a step back ("<", pressed
// again while the frame before was still being read): the stretch before it is worth keeping. A
// farther one, and any other move (a release one frame back included), reads its frame alone.
constexpr int kStepBackReach = 8;

}  // namespace

PreviewReader::PreviewReader(std::function<void()> ready, std::size_t cacheBytes)
    : m_ready(std::move(ready)), m_cache(cacheBytes) {
    m_thread = std::thread([this] { Run(); });
}

PreviewReader::~PreviewReader() {
    Stop();
}

void PreviewReader::Stop() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
        m_commands.clear();
        DropPreviewLocked();
        m_stopping = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

void PreviewReader::DropPreviewLocked() {
    m_request.reset();
    m_slot.reset();
    ++m_epoch;
    m_overtaken = true;
    m_abandoned = true;
}

void PreviewReader::Open(const std::string& path, std::shared_ptr<FrameIndexScan> scan) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        DropPreviewLocked();
        ++m_movie;
        m_commands.push_back(OpenJob{path, std::move(scan)});
    }
    m_wake.notify_all();
}

void PreviewReader::Cancel() {
    std::lock_guard<std::mutex> lock(m_mutex);
    DropPreviewLocked();
}

void PreviewReader::Request(int position, PreviewPrecision precision, PreviewMove move) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const PreviewJob job{++m_serial, position, precision, move};
        // The same frame asked for again while it is being read: that read answers it, unless a
        // request in between (or a cancel) has already told it to give up.
        if (m_current && m_current->position == position && m_current->precision == precision &&
            !m_overtaken && !m_abandoned) {
            m_request.reset();
            return;
        }
        m_request = job;
        if (m_current && m_current->precision == PreviewPrecision::Exact) {
            m_overtaken = true;
        } else if (m_current && precision == PreviewPrecision::Exact) {
            // The line has come to rest while a keyframe is read: the exact read that follows
            // reaches its frame with fewer decodes from a jump of its own (frames that no other
            // refers to are passed over), and its frame is the one wanted.
            m_abandoned = true;
        }
    }
    m_wake.notify_all();
}

void PreviewReader::SetShownSize(cv::Size shown) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_shownSize = shown;
}

void PreviewReader::SetPictureOptions(const PictureOptions& options) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_pictureOptions = options;
}

void PreviewReader::Deliver(int position, FrameUse use) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_commands.push_back(DeliverJob{position, std::move(use)});
    }
    m_wake.notify_all();
}

std::optional<PreviewFrame> PreviewReader::Take() {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::optional<PreviewFrame> taken = std::move(m_slot);
    m_slot.reset();
    return taken;
}

bool PreviewReader::Idle() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return !m_busy && m_commands.empty() && !m_request && !m_slot;
}

int PreviewReader::Movie() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_movie;
}

PreviewReader::Work PreviewReader::Done() const {
    return Work{m_begun.load(), m_cutShort.load(), m_fromCache.load(), m_decoded.load()};
}

void PreviewReader::Run() {
    for (;;) {
        Job job;
        int epoch = 0;
        cv::Size shown;
        PictureOptions options;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_busy = false;
            m_current.reset();
            m_wake.wait(lock, [&] { return m_stop || !m_commands.empty() || m_request; });
            if (m_stop) {
                return;
            }
            if (!m_commands.empty()) {
                job = std::move(m_commands.front());
                m_commands.pop_front();
            } else {
                job = *m_request;
                m_current = *m_request;
                m_request.reset();
            }
            // Raised for what came before; from here on only for this job.
            m_overtaken = false;
            m_abandoned = false;
            m_busy = true;
            epoch = m_epoch;
            shown = m_shownSize;
            options = m_pictureOptions;
        }
        if (!(options == m_madeWith)) {
            // Frames made otherwise would not show as the images are written now.
            m_cache.Clear();
            m_capture.SetPictureOptions(options);
            m_madeWith = options;
        }
        if (shown != m_keptFor) {
            // Frames halved towards another size would not show as the view draws them now.
            m_cache.Clear();
            m_keptFor = shown;
        }
        std::visit(
            [&](const auto& j) {
                using J = std::decay_t<decltype(j)>;
                if constexpr (std::is_same_v<J, PreviewJob>) {
                    Do(j, epoch);
                } else {
                    Do(j);
                }
            },
            job);
        m_decoded = m_capture.Work().decoded;
    }
}

void PreviewReader::Do(const OpenJob& job) {
    m_capture.SetInterruptFlag(&m_stopping);
    m_cache.Clear();
    m_lastExact = -1;
    // A movie that does not open here leaves none open: no frame of the earlier one is read.
    if (job.path.empty() || m_capture.Open(job.path, job.scan) != OpenProblem::None) {
        m_capture.Release();
    }
}

void PreviewReader::Do(const DeliverJob& job) {
    m_capture.SetInterruptFlag(&m_stopping);
    const Read read = ReadExact(job.position, false, true);
    job.use(read.outcome, read.picture);
}

void PreviewReader::Do(const PreviewJob& job, int epoch) {
    ++m_begun;
    PreviewFrame frame;
    frame.serial = job.serial;
    frame.position = job.position;
    frame.index = job.position;
    frame.precision = PreviewPrecision::Exact;
    Read read;
    std::optional<int> keyframe;
    if (job.precision == PreviewPrecision::Keyframe && !m_cache.Has(job.position)) {
        const int next = m_capture.NextIndex();
        const bool nearAhead = next <= job.position && job.position - next <= kDecodeOnReach;
        if (!nearAhead) {
            keyframe = m_capture.KeyframeAtOrBefore(job.position);
        }
    }
    if (keyframe && *keyframe != job.position) {
        m_capture.SetInterruptFlag(&m_abandoned);
        read = ReadCached(*keyframe, false);
        if (read.outcome != ReadOutcome::Frame) {
            m_capture.SeekFrame(*keyframe);
            read.outcome = m_capture.Grab();
            if (read.outcome == ReadOutcome::Frame) {
                read.outcome = m_capture.RetrieveGrabbedHalved(read.picture, m_keptFor);
            }
            if (read.outcome == ReadOutcome::Frame) {
                m_cache.Put(*keyframe, read.picture, job.position);
            }
        }
        frame.index = *keyframe;
        frame.precision = PreviewPrecision::Keyframe;
    } else {
        m_capture.SetInterruptFlag(&m_overtaken);
        read = ReadExact(job.position, job.move == PreviewMove::Step && StepsBack(job.position),
                         false);
        if (read.outcome == ReadOutcome::Frame) {
            m_lastExact = job.position;
        }
    }
    if (read.outcome == ReadOutcome::Interrupted) {
        ++m_cutShort;
        return;  // a newer request, or nothing any more, is what is wanted
    }
    frame.outcome = read.outcome;
    frame.picture = std::move(read.picture);
    bool wasEmpty = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (epoch != m_epoch) {
            return;  // cancelled, or another movie opened, while it was read
        }
        frame.movie = m_movie;
        wasEmpty = !m_slot.has_value();
        m_slot = std::move(frame);
    }
    if (wasEmpty && m_ready) {
        m_ready();
    }
}

bool PreviewReader::StepsBack(int position) const {
    return m_lastExact >= 0 && position < m_lastExact && m_lastExact - position <= kStepBackReach;
}

cv::Mat PreviewReader::Kept(const cv::Mat& frame) const {
    return HalvedTowards(frame, m_keptFor);
}

std::size_t PreviewReader::CacheReach() const {
    const cv::Size size = HalvedSize(
        cv::Size(std::max(1, m_capture.FrameWidth()), std::max(1, m_capture.FrameHeight())),
        m_keptFor);
    return std::min<std::size_t>(m_cache.Capacity(cv::Mat(size, CV_8UC3)), 1 << 20);
}

PreviewReader::Read PreviewReader::ReadCached(int index, bool whole) {
    Read read;
    std::optional<cv::Mat> cached = m_cache.Find(index);
    // A halved frame serves the preview only.
    if (cached && whole &&
        (cached->cols != m_capture.FrameWidth() || cached->rows != m_capture.FrameHeight())) {
        cached.reset();
    }
    if (cached) {
        ++m_fromCache;
        read.outcome = ReadOutcome::Frame;
        read.picture = std::move(*cached);
    }
    return read;
}

PreviewReader::Read PreviewReader::ReadExact(int position, bool fillBack, bool whole) {
    if (Read cached = ReadCached(position, whole); cached.outcome == ReadOutcome::Frame) {
        return cached;
    }
    int first = position;
    if (fillBack) {
        // Back to the keyframe, since the frames before it cost a jump of their own, and no
        // further than the cache holds.
        const int reach = static_cast<int>(CacheReach());
        first = std::max(
            {0, position - reach + 1, m_capture.KeyframeAtOrBefore(position).value_or(position)});
        while (first < position && m_cache.Has(first)) {
            ++first;
        }
    }
    Read read;
    m_capture.SeekFrame(first);
    for (int index = first; index <= position; ++index) {
        read.picture.release();
        read.outcome = m_capture.Grab();
        if (read.outcome == ReadOutcome::Frame) {
            // The preview's frames are converted at the size they are kept at.
            read.outcome = whole ? m_capture.RetrieveGrabbed(read.picture)
                                 : m_capture.RetrieveGrabbedHalved(read.picture, m_keptFor);
        }
        if (read.outcome == ReadOutcome::Frame) {
            m_cache.Put(index, whole ? Kept(read.picture) : read.picture, position);
        } else if (read.outcome != ReadOutcome::Undecodable) {
            // Ended, stopped, or before the start: nothing at the position either.
            return read;
        }
    }
    return read;
}
