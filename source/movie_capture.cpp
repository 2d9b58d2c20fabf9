// Seeking and reading: frames found by their timestamps, reached by the cheaper way.
#include "source/movie_capture.h"

#include <climits>
#include <filesystem>

MovieCapture g_capture;
std::atomic<bool> g_exporting{false};

namespace {

// What a jump to a keyframe costs beyond the frames decoded after it, counted in decoded frames:
// the demuxer's seek and the refill of the decoder's threads.
constexpr int kJumpCost = 4;
// What starting again from the first frame costs beyond the frames decoded, in decoded frames:
// the movie is opened anew.
constexpr int kRestartCost = 12;
// Opening waits for the frame table of a small file, whose scan takes a few milliseconds, so that
// its count is exact at once; for a larger one it waits this long at most.
constexpr std::uintmax_t kSmallFileBytes = 32u << 20;
constexpr std::chrono::milliseconds kOpenWait{50};
// A seek that needs the frame table waits for it, however long the scan takes: the scan reads
// far faster than the decoder could decode its way there.
constexpr std::chrono::milliseconds kTableWait{std::chrono::minutes(10)};

// What the frame table says about a frame wanted.
struct TableView {
    bool usable = false;
    bool finished = false;
    int known = 0;
    int anchor = -1;    // the last frame at or before the one wanted whose timestamp is known
    int keyframe = -1;  // the last keyframe at or before the anchor
};

TableView ViewFor(const FrameTable& table, int index) {
    TableView view;
    view.usable = table.Usable();
    view.finished = table.Finished();
    view.known = table.Known();
    if (view.usable && view.known > 0) {
        view.anchor = std::min(index, view.known - 1);
        // The anchor is recognised by its timestamp: a frame whose timestamp was inferred is not.
        while (view.anchor >= 0 && table.Inferred(view.anchor)) {
            --view.anchor;
        }
        view.keyframe = view.anchor >= 0 ? table.KeyframeAtOrBefore(view.anchor) : -1;
    }
    return view;
}

}  // namespace

MovieCapture::MovieCapture() = default;

MovieCapture::~MovieCapture() {
    Release();
}

bool MovieCapture::Open(const std::string& path) {
    Release();
    m_path = path;
    if (m_decoder.Open(path)) {
        m_statedFrameCount = m_decoder.StatedFrameCount();
        m_decoding = true;
        m_decoderNext = 0;
        m_countedFromStart = true;
        m_scan.Start(path, m_decoder.Stream(), [this] { TableComplete(); });
        std::error_code unknownSize;
        const std::uintmax_t bytes = std::filesystem::file_size(path, unknownSize);
        m_scan.WaitUntilKnown(INT_MAX - 1,
                              !unknownSize && bytes <= kSmallFileBytes ? kTableWait : kOpenWait);
        return true;
    }
    // A movie that FFmpeg's libraries cannot decode may still suit another of OpenCV's readers.
    if (!m_fallback.open(path, cv::CAP_ANY) || !m_fallback.isOpened()) {
        return false;
    }
    m_statedFrameCount = static_cast<int>(m_fallback.get(cv::CAP_PROP_FRAME_COUNT));
    return true;
}

bool MovieCapture::CanOpen(const std::string& path) {
    cv::VideoCapture trial;
    return trial.open(path, cv::CAP_ANY) && trial.isOpened();
}

bool MovieCapture::IsOpened() const {
    return m_decoding || m_fallback.isOpened();
}

void MovieCapture::Release() {
    m_decoding = false;
    m_statedFrameCount = 0;
    m_scan.Stop();
    m_decoder.Close();
    m_fallback.release();
    m_nextIndex = 0;
    m_decoderNext = -1;
    m_decoded = false;
    m_countedFromStart = true;
    m_tableAgrees = true;
}

void MovieCapture::SetFrameTableHandler(std::function<void()> handler) {
    std::lock_guard<std::mutex> lock(m_handlerMutex);
    m_tableHandler = std::move(handler);
}

void MovieCapture::TableComplete() {
    // Called under the lock, so that once a new handler is set the old one is never called
    // again: its owner may be gone.
    std::lock_guard<std::mutex> lock(m_handlerMutex);
    if (m_tableHandler) {
        m_tableHandler();
    }
}

bool MovieCapture::FrameTableComplete() const {
    return m_decoding && m_tableAgrees &&
           m_scan.Read([](const FrameTable& table) { return table.Finished() && table.Usable(); });
}

int MovieCapture::FrameCount() const {
    if (FrameTableComplete()) {
        return m_scan.Read([](const FrameTable& table) { return table.Known(); });
    }
    return m_statedFrameCount;
}

double MovieCapture::Fps() const {
    if (m_fallback.isOpened()) {
        return m_fallback.get(cv::CAP_PROP_FPS);
    }
    return m_decoder.Fps();
}

int MovieCapture::FrameWidth() const {
    if (m_fallback.isOpened()) {
        return static_cast<int>(m_fallback.get(cv::CAP_PROP_FRAME_WIDTH));
    }
    return m_decoder.Width();
}

int MovieCapture::FrameHeight() const {
    if (m_fallback.isOpened()) {
        return static_cast<int>(m_fallback.get(cv::CAP_PROP_FRAME_HEIGHT));
    }
    return m_decoder.Height();
}

void MovieCapture::SeekFrame(int index) {
    if (m_fallback.isOpened() && index != m_nextIndex) {
        m_fallback.set(cv::CAP_PROP_POS_FRAMES, static_cast<double>(index));
    }
    // The decoder is moved only when the frame is read.
    m_nextIndex = index;
}

bool MovieCapture::Read(cv::Mat& frame) {
    frame.release();
    if (m_fallback.isOpened()) {
        if (!m_fallback.read(frame) || frame.empty()) {
            frame.release();
            return false;
        }
        ++m_nextIndex;
        return true;
    }
    if (!Reach(m_nextIndex)) {
        return false;
    }
    const bool converted = m_decoder.Convert(frame);
    m_decoded = false;
    ++m_decoderNext;
    ++m_nextIndex;
    return converted;
}

bool MovieCapture::Grab() {
    if (m_fallback.isOpened()) {
        if (!m_fallback.grab()) {
            return false;
        }
        ++m_nextIndex;
        return true;
    }
    if (!Reach(m_nextIndex)) {
        return false;
    }
    m_decoded = false;
    ++m_decoderNext;
    ++m_nextIndex;
    return true;
}

// Makes frame `index` the decoder's current frame, decoded and not yet delivered.
bool MovieCapture::Reach(int index) {
    if (!m_decoder.IsOpen() || index < 0) {
        return false;
    }
    if (m_decoded && m_decoderNext == index) {
        return true;
    }
    const int forward =
        m_decoderNext >= 0 && index >= m_decoderNext ? index - m_decoderNext : INT_MAX;
    if (m_tableAgrees && forward > kJumpCost) {
        m_scan.WaitUntilKnown(index, kTableWait);
    }
    const TableView view =
        m_scan.Read([&](const FrameTable& table) { return ViewFor(table, index); });
    const bool tableUsable = view.usable && m_tableAgrees;
    if (tableUsable && view.finished && index >= view.known) {
        return false;  // past the last frame
    }
    const int jump =
        tableUsable && view.keyframe >= 0 ? index - view.keyframe + kJumpCost : INT_MAX;
    const int restart = index + kRestartCost;
    if (forward <= jump && forward <= restart) {
        if (DecodeUpTo(index)) {
            return true;
        }
        if (m_decoderNext >= 0) {
            return false;  // the end of the movie
        }
    } else if (jump <= restart) {
        if (JumpTo(view.keyframe, view.anchor) && DecodeUpTo(index)) {
            return true;
        }
        if (m_decoderNext >= 0) {
            return false;
        }
    }
    // Lost track of the position, or starting again is the cheapest: count from the first frame.
    return Restart() && DecodeUpTo(index);
}

// Decodes forward from the decoder's position to frame `index`, counting frames.
bool MovieCapture::DecodeUpTo(int index) {
    while (m_decoderNext >= 0 && m_decoderNext <= index) {
        if (!m_decoded && !DecodeOne()) {
            return false;
        }
        if (m_decoderNext == index) {
            return true;
        }
        m_decoded = false;
        ++m_decoderNext;
    }
    return false;
}

// Decodes frame m_decoderNext. False at the end of the movie, and when the frame turns out not to
// be the one the table names while the position came from a jump (the position is then lost).
bool MovieCapture::DecodeOne() {
    if (!m_decoder.DecodeNext()) {
        return false;
    }
    ++m_counters.decoded;
    m_decoded = true;
    if (!m_tableAgrees) {
        return true;
    }
    const int64_t timestamp = m_decoder.Timestamp();
    const int frame = m_decoderNext;
    const bool agrees = m_scan.Read([&](const FrameTable& table) {
        return !table.Usable() || frame >= table.Known() || table.Timestamp(frame) == timestamp ||
               table.Inferred(frame);
    });
    if (agrees) {
        return true;
    }
    m_tableAgrees = false;
    if (m_countedFromStart) {
        return true;
    }
    m_decoded = false;
    m_decoderNext = -1;
    return false;
}

// Jumps to `keyframe` and decodes up to `anchor`, both known frames, recognising the anchor by its
// timestamp. A jump that lands past the anchor tries the keyframe before.
bool MovieCapture::JumpTo(int keyframe, int anchor) {
    m_decoded = false;
    m_decoderNext = -1;
    m_countedFromStart = false;
    const int64_t target =
        m_scan.Read([&](const FrameTable& table) { return table.Timestamp(anchor); });
    for (int attempt = 0; attempt < 3 && keyframe >= 0; ++attempt) {
        const int64_t start =
            m_scan.Read([&](const FrameTable& table) { return table.Timestamp(keyframe); });
        ++m_counters.jumps;
        if (!m_decoder.SeekBefore(start)) {
            break;
        }
        while (m_decoder.DecodeNext()) {
            ++m_counters.decoded;
            const int64_t timestamp = m_decoder.Timestamp();
            if (timestamp == target) {
                m_decoderNext = anchor;
                m_decoded = true;
                return true;
            }
            if (timestamp == FrameTable::kNoTimestamp || timestamp > target) {
                break;
            }
        }
        keyframe = m_scan.Read(
            [&](const FrameTable& table) { return table.KeyframeAtOrBefore(keyframe - 1); });
    }
    // The timestamps do not lead to the frame: from now on frames are counted from the start.
    m_tableAgrees = false;
    return false;
}

bool MovieCapture::Restart() {
    ++m_counters.restarts;
    m_decoded = false;
    m_decoderNext = -1;
    m_countedFromStart = true;
    // A movie that cannot be opened again reads as ended; it stays open until it is released.
    if (!m_decoder.Open(m_path)) {
        return false;
    }
    m_decoderNext = 0;
    return true;
}

bool MovieCapture::RetrieveGrabbed(cv::Mat& frame) {
    frame.release();
    if (m_fallback.isOpened()) {
        if (!m_fallback.retrieve(frame) || frame.empty()) {
            frame.release();
            return false;
        }
        return true;
    }
    // The decoder still holds the frame grabbed: nothing is decoded until the next grab or read.
    return m_decoder.Convert(frame);
}
