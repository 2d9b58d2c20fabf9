// The capture: opening a movie with the reader that suits it, and the position of the next read.
#include "source/movie_capture.h"

#include <algorithm>
#include <climits>

#include "source/ffmpeg_frame_reader.h"
#include "source/mjpeg_frame_reader.h"
#include "source/movie_decoder.h"
#include "source/piece_decoders.h"

namespace {

// A movie opened by one of the readers, not yet a capture's; or why none opened it.
struct OpenedReader {
    // None exactly when `reader` is set: each return of OpenReader keeps to this, and Open relies
    // on it when it uses the reader without a null check.
    OpenProblem problem = OpenProblem::None;
    std::unique_ptr<FrameReader> reader;
    // Filled only when FFmpeg opened the movie; left at its defaults for the MJPEG reader.
    MovieTags tags;  // the container's
};

// `interrupt` (nullptr: none) cuts FFmpeg's opening short; see MovieCapture::Open for `scan`.
OpenedReader OpenReader(const std::string& path, const InterruptFlag* interrupt,
                        std::shared_ptr<FrameIndexScan> scan, int decoderThreads = 0) {
    OpenedReader opened;
    opened.problem = CheckMovieFile(path);
    if (opened.problem != OpenProblem::None) {
        return opened;
    }
    auto decoder = std::make_unique<MovieDecoder>();
    decoder->SetInterrupt(interrupt);
    decoder->SetThreadLimit(decoderThreads);
    const Demuxer::Result result = decoder->Open(path);
    // Asked before the result is looked at, because an opening cut short can pass for a failed
    // one. As NotAMovie it would go on to the MJPEG reader below, which takes no interrupt.
    if (interrupt != nullptr && interrupt->Raised()) {
        opened.problem = OpenProblem::NotAMovie;
        return opened;
    }
    switch (result) {
        case Demuxer::Result::Opened:
            // A movie is one whose first frame decodes.
            if (decoder->DecodeNext() && decoder->Width() > 0 && decoder->Height() > 0) {
                // The tags are read while the decoder is still here; the next statement moves it
                // into the reader, with its first frame already decoded.
                opened.tags = ReadContainerTags(decoder->Container().Format(), decoder->Stream());
                opened.reader =
                    std::make_unique<FfmpegFrameReader>(path, std::move(decoder), std::move(scan));
            } else {
                opened.problem = OpenProblem::NoVideo;
            }
            return opened;
        case Demuxer::Result::StillImage:
            opened.problem = OpenProblem::NotAMovie;
            return opened;
        case Demuxer::Result::NoVideo:
            opened.problem = OpenProblem::NoVideo;
            return opened;
        case Demuxer::Result::OtherFiles:
            opened.problem = OpenProblem::OtherFiles;
            return opened;
        case Demuxer::Result::TooLarge:
            opened.problem = OpenProblem::TooLarge;
            return opened;
        case Demuxer::Result::DolbyVisionOnly:
            opened.problem = OpenProblem::DolbyVisionOnly;
            return opened;
        // The one result that leaves the switch and tries the second reader; the others are final.
        case Demuxer::Result::NotAMovie:
            break;
    }
    // A movie that FFmpeg's libraries cannot decode may still suit OpenCV's own MJPEG reader.
    opened.reader = MjpegFrameReader::Open(path);
    if (!opened.reader) {
        opened.problem = OpenProblem::NotAMovie;
    }
    return opened;
}

}  // namespace

MovieCapture::MovieCapture() = default;

MovieCapture::~MovieCapture() {
    Release();
}

// The new movie is opened completely before the old one is released, which is how a failure leaves
// the old reader, path and position untouched.
OpenProblem MovieCapture::Open(const std::string& path, std::shared_ptr<FrameIndexScan> scan) {
    OpenedReader opened = OpenReader(path, &m_interrupt, std::move(scan), m_decoderThreads);
    if (opened.problem != OpenProblem::None) {
        return opened.problem;
    }
    // Must come before the members are set, since it clears the path and tags and puts the
    // position back to 0.
    Release();
    m_path = path;
    m_reader = std::move(opened.reader);
    m_tags = std::make_shared<MovieTagSource>(path, std::move(opened.tags));
    m_reader->SetPictureOptions(m_pictureOptions);
    m_open = true;
    // Last, because the handler may then run on the scanning thread: by now the reader has its
    // picture options and the capture counts as open.
    m_reader->Start(m_interrupt, [this] { TableComplete(); });
    return OpenProblem::None;
}

OpenProblem MovieCapture::CanOpen(const std::string& path) {
    // Without an interrupt or a shared scan, and Start is never called on the reader, which is
    // destroyed when this statement ends.
    return OpenReader(path, nullptr, nullptr).problem;
}

void MovieCapture::Release() {
    // Cleared first, so that the methods that test it stop using the reader before it is
    // destroyed. Picture options, thread limit, interrupt flag and table handler are not reset and
    // serve the next movie.
    m_open = false;
    m_reader.reset();
    m_tags.reset();
    m_path.clear();
    m_nextIndex = 0;
}

std::shared_ptr<const MovieTags> MovieCapture::Tags() const {
    return m_tags ? m_tags->Tags() : std::make_shared<const MovieTags>();
}

void MovieCapture::SetFrameTableHandler(std::function<void()> handler) {
    // Waits for a handler that is running to finish. A handler that called this itself would
    // deadlock, as the mutex is not recursive.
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
    return m_open && m_reader->FrameTableComplete();
}

bool MovieCapture::WaitForFrameTable(std::chrono::milliseconds limit) {
    // With no movie open there is nothing to wait for, so the answer is true at once.
    return !m_open || m_reader->WaitForFrameTable(limit);
}

int MovieCapture::FrameCount() const {
    return m_open ? m_reader->FrameCount() : 0;
}

std::shared_ptr<const FrameTimes> MovieCapture::Times() const {
    return m_open ? m_reader->Times() : nullptr;
}

std::shared_ptr<const FrameTimes> MovieCapture::TimesOrStated() const {
    if (std::shared_ptr<const FrameTimes> times = Times()) {
        return times;
    }
    // Never null: 3 frames at 25 fps give 0, 0.04 and 0.08 s, while a count or rate of 0 gives
    // empty times.
    return std::make_shared<const FrameTimes>(ConstantRateFrameTimes(FrameCount(), Fps()));
}

double MovieCapture::Fps() const {
    return m_open ? m_reader->Fps() : 0.0;
}

int MovieCapture::FrameWidth() const {
    return m_open ? m_reader->FrameWidth() : 0;
}

int MovieCapture::FrameHeight() const {
    return m_open ? m_reader->FrameHeight() : 0;
}

MovieCapture::Counters MovieCapture::Work() const {
    return m_open ? m_reader->Work() : Counters{};
}

ReadOutcome MovieCapture::Read(cv::Mat& frame) {
    frame.release();
    const ReadOutcome grabbed = Grab();
    return grabbed == ReadOutcome::Frame ? RetrieveGrabbed(frame) : grabbed;
}

ReadOutcome MovieCapture::Grab() {
    // Tested before anything moves, so that the same frame is delivered once the flag is lowered.
    // A raised flag is reported even when no movie is open.
    if (m_interrupt.Raised()) {
        return ReadOutcome::Interrupted;
    }
    if (!m_open) {
        return ReadOutcome::Ended;
    }
    // Each read before the start uses up one position: after a seek to -2 two grabs give
    // BeforeStart and the third reaches frame 0.
    if (m_nextIndex < 0) {
        ++m_nextIndex;
        return ReadOutcome::BeforeStart;
    }
    const ReadOutcome outcome = m_reader->Grab(m_nextIndex);
    // A damaged frame is stepped over too, or every later read would stop at it again. Ended and
    // Interrupted leave the position alone, and the limit keeps the increment from overflowing.
    if ((outcome == ReadOutcome::Frame || outcome == ReadOutcome::Undecodable) &&
        m_nextIndex < INT_MAX) {
        ++m_nextIndex;
    }
    return outcome;
}

ReadOutcome MovieCapture::RetrieveGrabbed(cv::Mat& frame) {
    // Emptied first, so that no earlier picture is left in `frame` when no movie is open.
    frame.release();
    return m_open ? m_reader->Retrieve(frame) : ReadOutcome::Ended;
}

ReadOutcome MovieCapture::RetrieveGrabbedHalved(cv::Mat& frame, cv::Size towards) {
    frame.release();
    return m_open ? m_reader->RetrieveHalved(frame, towards) : ReadOutcome::Ended;
}

ReadOutcome MovieCapture::RetrieveGrabbedSized(cv::Mat& frame, cv::Size size) {
    frame.release();
    return m_open ? m_reader->RetrieveSized(frame, size) : ReadOutcome::Ended;
}

ReadOutcome MovieCapture::RetrieveGrabbedGrey(cv::Mat& grey, cv::Size size) {
    grey.release();
    return m_open ? m_reader->RetrieveGrey(grey, size) : ReadOutcome::Ended;
}

std::unique_ptr<PieceDecoders> MovieCapture::DecodeInPieces(const std::vector<int>& frames,
                                                            const std::vector<bool>& pictured,
                                                            int cores,
                                                            const std::atomic<bool>* stop) {
    // The scan is shared with the piece decoders, so the movie is not scanned again for each of
    // them.
    const std::shared_ptr<FrameIndexScan> scan = FrameScan();
    if (scan == nullptr || !FrameTableComplete()) {
        return nullptr;
    }
    // The frames past the movie's last are left to the caller's own reading, which ends there.
    const int count = FrameCount();
    std::vector<int> inMovie;
    std::vector<bool> inMoviePictured;
    // Both lists are filtered together so that they stay aligned: with 50 frames in the movie,
    // {-1, 5, 99} keeps only 5, along with its own entry of `pictured`. Where `pictured` is not
    // empty but shorter than `frames`, the frames past its end are not converted.
    for (std::size_t i = 0; i < frames.size(); ++i) {
        if (frames[i] >= 0 && frames[i] < count) {
            inMovie.push_back(frames[i]);
            inMoviePictured.push_back(pictured.empty() || (i < pictured.size() && pictured[i]));
        }
    }
    std::vector<FramePiece> pieces = CutAtKeyframes(inMovie, inMoviePictured, [this](int index) {
        // A frame whose keyframe is not known is passed on as -1.
        return KeyframeAtOrBefore(index).value_or(-1);
    });
    // The pictures waiting, each of the frame's size, within a share of memory.
    const auto frameBytes = static_cast<std::size_t>(std::max(1, FrameWidth())) *
                            static_cast<std::size_t>(std::max(1, FrameHeight())) * 3 *
                            (m_pictureOptions.depth > 8 ? 2 : 1);
    // At 1920x1080 in 8 bits a picture takes 6,220,800 bytes, so 21 fit: 8 cores (at most 32) get
    // 21, 4 cores get their limit of 16. The lower bound of 2 wins over the memory share for very
    // large frames.
    const int picturesAhead = static_cast<int>(std::clamp<std::size_t>(
        kPiecePictureBytes / frameBytes, 2, static_cast<std::size_t>(4 * std::max(cores, 1))));
    const PieceDecoding how = ChoosePieceDecoding(pieces, cores, picturesAhead);
    if (how.decoders < 2) {
        return nullptr;
    }
    // The lists and pieces are moved only now, after the choice above has read the pieces.
    return std::make_unique<PieceDecoders>(PieceDecoders::Movie{m_path, scan, m_pictureOptions},
                                           std::move(inMovie), std::move(inMoviePictured),
                                           std::move(pieces), how, picturesAhead, stop);
}

std::shared_ptr<const HeldFrame> MovieCapture::HoldGrabbed(cv::Size greySize,
                                                           ReadOutcome& outcome) {
    // Set beforehand for the case of no open movie; otherwise the reader is given `outcome` to
    // fill in.
    outcome = ReadOutcome::Ended;
    return m_open ? m_reader->HoldGrabbed(greySize, outcome) : nullptr;
}

ReadOutcome MovieCapture::RetrieveHeld(const HeldFrame& frame, cv::Mat& picture) {
    picture.release();
    return m_open ? m_reader->RetrieveHeld(frame, picture) : ReadOutcome::Ended;
}

void MovieCapture::SetPictureOptions(const PictureOptions& options) {
    // Kept even with no movie open, since Open hands them to each new reader.
    m_pictureOptions = options;
    if (m_open) {
        m_reader->SetPictureOptions(options);
    }
}
