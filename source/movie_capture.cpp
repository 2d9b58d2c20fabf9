// Seeking and reading: frames found by their timestamps, reached by the cheaper way.
#include "source/movie_capture.h"

#include <climits>

#include <opencv2/videoio/registry.hpp>

#include "source/stated_frame_count.h"

MovieCapture g_capture;
std::atomic<bool> g_exporting{false};

namespace {

// What a jump to a keyframe costs beyond the frames decoded after it, counted in decoded frames:
// the demuxer's seek and the refill of the decoder's threads.
constexpr int kJumpCost = 4;
// What starting again from the first frame costs beyond the frames decoded, in decoded frames:
// the movie is opened anew.
constexpr int kRestartCost = 12;
// Opening waits this long at most for the frame table, so that a small file's count is exact at
// once; a longer scan goes on in the background and reports its end through the handler.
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

// Opens the movie with one of OpenCV's readers, once it has delivered a first frame of the size
// it states. Only OpenCV's own reader of MJPEG in AVI is asked: its FFmpeg reader decodes with
// the same libraries as the decoder, without the decoder's limit to local files; its
// image-sequence reader would take a picture file for a movie; the others read cameras and
// pipelines, not files.
std::unique_ptr<cv::VideoCapture> OpenWithOpenCv(const std::string& path) {
    for (const cv::VideoCaptureAPIs api : {cv::CAP_OPENCV_MJPEG}) {
        if (!cv::videoio_registry::hasBackend(api)) {
            continue;
        }
        try {
            auto capture = std::make_unique<cv::VideoCapture>();
            if (!capture->open(path, api) || !capture->isOpened()) {
                continue;
            }
            const int width = ClampedRound(capture->get(cv::CAP_PROP_FRAME_WIDTH), 0, INT_MAX);
            const int height = ClampedRound(capture->get(cv::CAP_PROP_FRAME_HEIGHT), 0, INT_MAX);
            cv::Mat first;
            if (width <= 0 || height <= 0 || !capture->read(first) || first.cols != width ||
                first.rows != height) {
                continue;
            }
            // Opened anew, so that the next read delivers the first frame again.
            capture = std::make_unique<cv::VideoCapture>();
            if (capture->open(path, api) && capture->isOpened()) {
                return capture;
            }
        } catch (const cv::Exception&) {
            // A reader that throws does not read this file.
        }
    }
    return nullptr;
}

}  // namespace

struct MovieCapture::Reader {
    OpenProblem problem = OpenProblem::None;
    std::unique_ptr<MovieDecoder> decoder;  // its first frame decoded and current
    std::unique_ptr<cv::VideoCapture> fallback;
};

MovieCapture::MovieCapture() = default;

MovieCapture::~MovieCapture() {
    Release();
}

MovieCapture::Reader MovieCapture::OpenReader(const std::string& path) {
    Reader reader;
    reader.problem = CheckMovieFile(path);
    if (reader.problem != OpenProblem::None) {
        return reader;
    }
    auto decoder = std::make_unique<MovieDecoder>();
    switch (decoder->Open(path)) {
        case Demuxer::Result::Opened:
            // A movie is one whose first frame decodes.
            if (decoder->DecodeNext() && decoder->Width() > 0 && decoder->Height() > 0) {
                reader.decoder = std::move(decoder);
            } else {
                reader.problem = OpenProblem::NoVideo;
            }
            return reader;
        case Demuxer::Result::StillImage:
            reader.problem = OpenProblem::NotAMovie;
            return reader;
        case Demuxer::Result::NoVideo:
            reader.problem = OpenProblem::NoVideo;
            return reader;
        case Demuxer::Result::OtherFiles:
            reader.problem = OpenProblem::OtherFiles;
            return reader;
        case Demuxer::Result::TooLarge:
            reader.problem = OpenProblem::TooLarge;
            return reader;
        case Demuxer::Result::NotAMovie:
            break;
    }
    // A movie that FFmpeg's libraries cannot decode may still suit another of OpenCV's readers.
    reader.fallback = OpenWithOpenCv(path);
    if (!reader.fallback) {
        reader.problem = OpenProblem::NotAMovie;
    }
    return reader;
}

bool MovieCapture::Open(const std::string& path, OpenProblem* problem) {
    Reader reader = OpenReader(path);
    if (problem != nullptr) {
        *problem = reader.problem;
    }
    if (reader.problem != OpenProblem::None) {
        return false;
    }
    Release();
    m_path = path;
    if (reader.decoder) {
        m_decoder = std::move(reader.decoder);
        m_decoder->SetInterrupt(&m_interrupt);
        m_statedFrameCount = m_decoder->StatedFrameCount();
        // The trial decoded the first frame: it is the one the first read delivers.
        m_decoderNext = 0;
        m_decoded = true;
        m_countedFromStart = true;
        m_decoding = true;
        m_scan.Start(path, m_decoder->Stream(), [this] { TableComplete(); });
        m_scan.WaitUntilKnown(INT_MAX - 1, kOpenWait);
        return true;
    }
    m_fallback = std::move(reader.fallback);
    m_fallbackFps = m_fallback->get(cv::CAP_PROP_FPS);
    if (!(m_fallbackFps > 0.0 && m_fallbackFps < 1e6)) {
        m_fallbackFps = 0.0;
    }
    m_fallbackWidth = ClampedRound(m_fallback->get(cv::CAP_PROP_FRAME_WIDTH), 0, INT_MAX);
    m_fallbackHeight = ClampedRound(m_fallback->get(cv::CAP_PROP_FRAME_HEIGHT), 0, INT_MAX);
    m_statedFrameCount =
        ClampedRound(m_fallback->get(cv::CAP_PROP_FRAME_COUNT), 0, kMaxStatedFrames);
    m_fallbackOpen = true;
    return true;
}

bool MovieCapture::CanOpen(const std::string& path, OpenProblem* problem) {
    const Reader reader = OpenReader(path);
    if (problem != nullptr) {
        *problem = reader.problem;
    }
    return reader.problem == OpenProblem::None;
}

bool MovieCapture::IsOpened() const {
    return m_decoding || m_fallbackOpen;
}

void MovieCapture::Release() {
    m_decoding = false;
    m_fallbackOpen = false;
    m_statedFrameCount = 0;
    m_scan.Stop();
    m_decoder.reset();
    m_fallback.reset();
    m_fallbackFps = 0.0;
    m_fallbackWidth = 0;
    m_fallbackHeight = 0;
    m_nextIndex = 0;
    m_decoderNext = -1;
    m_decoded = false;
    m_countedFromStart = true;
    m_tableAgrees = true;
    m_skipUnreferenced = true;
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

bool MovieCapture::WaitForFrameTable(std::chrono::milliseconds limit) {
    if (!m_decoding) {
        return true;
    }
    m_scan.WaitUntilKnown(INT_MAX - 1, limit);
    return m_scan.Read([](const FrameTable& table) { return table.Finished() || !table.Usable(); });
}

int MovieCapture::FrameCount() const {
    if (FrameTableComplete()) {
        return m_scan.Read([](const FrameTable& table) { return table.Known(); });
    }
    return m_statedFrameCount;
}

double MovieCapture::Fps() const {
    if (m_fallback) {
        return m_fallbackFps;
    }
    return m_decoder ? m_decoder->Fps() : 0.0;
}

int MovieCapture::FrameWidth() const {
    if (m_fallback) {
        return m_fallbackWidth;
    }
    return m_decoder ? m_decoder->Width() : 0;
}

int MovieCapture::FrameHeight() const {
    if (m_fallback) {
        return m_fallbackHeight;
    }
    return m_decoder ? m_decoder->Height() : 0;
}

void MovieCapture::SeekFrame(int index) {
    if (m_fallback && index != m_nextIndex) {
        m_fallback->set(cv::CAP_PROP_POS_FRAMES, static_cast<double>(index));
    }
    // The decoder is moved only when the frame is read.
    m_nextIndex = index;
}

bool MovieCapture::Read(cv::Mat& frame) {
    frame.release();
    if (m_interrupt.Raised()) {
        return false;
    }
    if (m_fallback) {
        if (!m_fallback->read(frame) || frame.empty()) {
            frame.release();
            return false;
        }
        ++m_nextIndex;
        return true;
    }
    if (!ReachNext()) {
        return false;
    }
    // A frame of another size than the movie's comes from a damaged or spliced stream.
    const bool converted = m_decoder->FrameHasMovieSize() && m_decoder->Convert(frame);
    if (!converted) {
        frame.release();
    }
    StepPast();
    return converted;
}

bool MovieCapture::Grab() {
    if (m_interrupt.Raised()) {
        return false;
    }
    if (m_fallback) {
        if (!m_fallback->grab()) {
            return false;
        }
        ++m_nextIndex;
        return true;
    }
    if (!ReachNext()) {
        return false;
    }
    StepPast();
    return true;
}

bool MovieCapture::ReachNext() {
    const Outcome outcome = Reach(m_nextIndex);
    if (outcome == Outcome::Undecodable) {
        ++m_nextIndex;
    }
    return outcome == Outcome::Reached;
}

void MovieCapture::StepPast() {
    m_decoded = false;
    ++m_decoderNext;
    ++m_nextIndex;
}

bool MovieCapture::StopRequested() {
    if (!m_interrupt.Raised()) {
        return false;
    }
    ForgetPosition();
    return true;
}

void MovieCapture::ForgetPosition() {
    m_decoded = false;
    m_decoderNext = -1;
}

// Makes frame `index` the decoder's current frame, decoded and not yet delivered.
MovieCapture::Outcome MovieCapture::Reach(int index) {
    const Outcome outcome = ReachOnce(index);
    // Sought once more, every frame on the way decoded.
    return outcome == Outcome::LeftOut ? ReachOnce(index) : outcome;
}

MovieCapture::Outcome MovieCapture::ReachOnce(int index) {
    if (!m_decoding || index < 0) {
        return Outcome::Ended;
    }
    if (m_decoded && m_decoderNext == index) {
        return Outcome::Reached;
    }
    const int forward =
        m_decoderNext >= 0 && index >= m_decoderNext ? index - m_decoderNext : INT_MAX;
    if (m_tableAgrees && forward > kJumpCost) {
        m_scan.WaitUntilKnown(index, kTableWait, &m_interrupt);
        if (StopRequested()) {
            return Outcome::Interrupted;
        }
    }
    const TableView view =
        m_scan.Read([&](const FrameTable& table) { return ViewFor(table, index); });
    const bool tableUsable = view.usable && m_tableAgrees;
    if (tableUsable && view.finished && index >= view.known) {
        return Outcome::Ended;
    }
    const int jump =
        tableUsable && view.keyframe >= 0 ? index - view.keyframe + kJumpCost : INT_MAX;
    const int restart = index + kRestartCost;
    if (forward <= jump && forward <= restart) {
        const Outcome outcome = DecodeUpTo(index);
        if (outcome != Outcome::Ended || m_decoderNext >= 0) {
            return outcome;  // reached, passed over, interrupted or the end of the movie
        }
    } else if (jump <= restart) {
        if (JumpTo(view.keyframe, view.anchor)) {
            const Outcome outcome = DecodeUpTo(index);
            if (outcome != Outcome::Ended || m_decoderNext >= 0) {
                return outcome;
            }
        } else if (StopRequested()) {
            return Outcome::Interrupted;
        }
    }
    // Lost track of the position, or starting again is the cheapest: count from the first frame.
    if (!Restart()) {
        return StopRequested() ? Outcome::Interrupted : Outcome::Ended;
    }
    return DecodeUpTo(index);
}

// Decodes forward from the decoder's position to frame `index`, counting frames.
MovieCapture::Outcome MovieCapture::DecodeUpTo(int index) {
    const int damage = m_decoder->Damage();
    const bool leavingOut =
        m_decoderNext >= 0 && index - m_decoderNext > 1 && SkipUnreferencedTo(index);
    while (m_decoderNext >= 0 && m_decoderNext <= index) {
        if (!m_decoded) {
            if (StopRequested()) {
                return Outcome::Interrupted;
            }
            const Outcome decoded = DecodeOne();
            if (leavingOut && m_decoder->Damage() != damage) {
                // Around damage, what the decoder makes of a frame can depend on the frames
                // left out.
                return StopLeavingOut();
            }
            if (decoded != Outcome::Reached) {
                return decoded;
            }
        }
        if (m_decoderNext == index) {
            return Outcome::Reached;
        }
        if (m_decoderNext > index) {
            break;  // the decoder found the frame after the one wanted
        }
        m_decoded = false;
        ++m_decoderNext;
    }
    if (m_decoderNext > index && leavingOut) {
        return StopLeavingOut();
    }
    // The frame wanted lies behind the decoder's frame, which the timestamps placed later.
    return m_decoderNext > index ? Outcome::Undecodable : Outcome::Ended;
}

MovieCapture::Outcome MovieCapture::StopLeavingOut() {
    m_skipUnreferenced = false;
    ForgetPosition();
    return Outcome::LeftOut;
}

bool MovieCapture::SkipUnreferencedTo(int index) {
    if (!m_skipUnreferenced || !m_tableAgrees) {
        return false;
    }
    // The frames passed over are then recognised by their timestamps alone.
    const int64_t timestamp = m_scan.Read([&](const FrameTable& table) {
        return table.Usable() && index < table.Known() && !table.HasInferred()
                   ? table.Timestamp(index)
                   : FrameTable::kNoTimestamp;
    });
    return timestamp != FrameTable::kNoTimestamp && m_decoder->SkipUnreferencedUntil(timestamp);
}

// Decodes frame m_decoderNext, or, where the decoder passes over frames of a damaged movie, the
// frame its timestamp names. Ended at the end of the movie, and when the frame turns out not to be
// one the table names while the position came from a jump (the position is then lost).
MovieCapture::Outcome MovieCapture::DecodeOne() {
    if (!m_decoder->DecodeNext()) {
        if (StopRequested()) {
            return Outcome::Interrupted;
        }
        return Outcome::Ended;
    }
    ++m_counters.decoded;
    m_decoded = true;
    if (!m_tableAgrees) {
        return Outcome::Reached;
    }
    const int64_t timestamp = m_decoder->Timestamp();
    const int frame = m_decoderNext;
    // The frame the table gives this timestamp: `frame` itself when the two agree, -1 when the
    // table cannot tell, -2 when it names no frame by it.
    const int named = m_scan.Read([&](const FrameTable& table) {
        if (!table.Usable() || frame >= table.Known() || table.Inferred(frame)) {
            return -1;
        }
        if (table.Timestamp(frame) == timestamp) {
            return frame;
        }
        const int found = timestamp == FrameTable::kNoTimestamp ? -1 : table.IndexOf(timestamp);
        return found >= 0 ? found : -2;
    });
    if (named >= 0) {
        // Frames the table counts before this one did not come out of the decoder.
        m_decoderNext = named;
        return Outcome::Reached;
    }
    if (named == -1) {
        return Outcome::Reached;
    }
    m_tableAgrees = false;
    if (m_countedFromStart) {
        return Outcome::Reached;
    }
    ForgetPosition();
    return Outcome::Ended;
}

// Jumps to `keyframe` and decodes up to `anchor`, both known frames, recognising the anchor by its
// timestamp. A jump that lands past the anchor tries the keyframe before.
bool MovieCapture::JumpTo(int keyframe, int anchor) {
    ForgetPosition();
    m_countedFromStart = false;
    const int64_t target =
        m_scan.Read([&](const FrameTable& table) { return table.Timestamp(anchor); });
    // A landing on a frame that the table knows shows that the timestamps agree, only the seek
    // went too far.
    bool landedOnKnownFrame = false;
    for (int attempt = 0; attempt < 3 && keyframe >= 0;) {
        const auto [start, position] = m_scan.Read([&](const FrameTable& table) {
            return std::pair(table.Timestamp(keyframe), table.KeyframePosition(keyframe));
        });
        ++m_counters.jumps;
        if (!m_decoder->SeekToKeyframe(start, position)) {
            break;
        }
        const int damage = m_decoder->Damage();
        const bool leavingOut = anchor > keyframe && SkipUnreferencedTo(anchor);
        bool landedBeforeAnchor = false;
        while (m_decoder->DecodeNext()) {
            ++m_counters.decoded;
            const int64_t timestamp = m_decoder->Timestamp();
            if (leavingOut && m_decoder->Damage() != damage) {
                break;  // the same jump again, every frame decoded (see DecodeUpTo)
            }
            if (timestamp == target) {
                m_decoderNext = anchor;
                m_decoded = true;
                return true;
            }
            landedBeforeAnchor =
                landedBeforeAnchor || (timestamp != FrameTable::kNoTimestamp && timestamp < target);
            landedOnKnownFrame = landedOnKnownFrame || m_scan.Read([&](const FrameTable& table) {
                return timestamp != FrameTable::kNoTimestamp && table.IndexOf(timestamp) >= 0;
            });
            if (timestamp == FrameTable::kNoTimestamp || timestamp > target) {
                break;
            }
        }
        if (m_interrupt.Raised()) {
            return false;
        }
        if (leavingOut && (landedBeforeAnchor || m_decoder->Damage() != damage)) {
            // Passed over the anchor (not landed past it), or met damage, while frames were
            // left out: the same jump again, every frame decoded (see Outcome::LeftOut).
            m_skipUnreferenced = false;
            continue;
        }
        ++attempt;
        keyframe = m_scan.Read(
            [&](const FrameTable& table) { return table.KeyframeAtOrBefore(keyframe - 1); });
    }
    if (!landedOnKnownFrame) {
        // The timestamps do not lead to the frame: from now on frames are counted from the start.
        m_tableAgrees = false;
    }
    return false;
}

bool MovieCapture::Restart() {
    ++m_counters.restarts;
    ForgetPosition();
    m_countedFromStart = true;
    // A movie that cannot be opened again reads as ended; it stays open until it is released, and
    // the next read tries again.
    if (m_decoder->Open(m_path) != Demuxer::Result::Opened) {
        return false;
    }
    m_decoderNext = 0;
    return true;
}

bool MovieCapture::RetrieveGrabbed(cv::Mat& frame) {
    frame.release();
    if (m_fallback) {
        if (!m_fallback->retrieve(frame) || frame.empty()) {
            frame.release();
            return false;
        }
        return true;
    }
    // The decoder still holds the frame grabbed: nothing is decoded until the next grab or read.
    // A frame of another size than the movie's reads as empty, as in Read.
    if (!m_decoder || !m_decoder->FrameHasMovieSize() || !m_decoder->Convert(frame)) {
        frame.release();
        return false;
    }
    return true;
}
