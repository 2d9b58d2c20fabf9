// The movie being worked on, and the one place where frames are sought and read.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <opencv2/core.hpp>

#include "source/frame_reader.h"
#include "source/interrupt_flag.h"
#include "source/movie_tags.h"
#include "source/open_problem.h"
#include "source/read_outcome.h"

// Frame i is the i-th frame in presentation order, counted from 0: the i-th frame that reading
// from the start delivers. A seek to i followed by a read delivers frame i, whatever the movie's
// frame rate does, and leaves the capture at i + 1, so further reads without a seek deliver
// i + 1, i + 2 and so on. Each read says what it found (ReadOutcome): a frame, a frame without a
// picture (damage), nothing before the first frame, the end of the movie, or a stop. Frames come
// upright, turned as the movie's rotation asks.
//
// A seek only notes the frame wanted; the next read or grab has the reader reach it. Movies that
// FFmpeg's libraries decode are read by FfmpegFrameReader, which finds frames by their timestamps
// in a frame table read on a thread of its own while the movie is in use; MJPEG movies that only
// OpenCV's own reader opens are read by MjpegFrameReader.
//
// Used by one thread at a time: while a run is active only its worker touches it.
class PieceDecoders;

class MovieCapture {
public:
    using Counters = ReadCounters;

    MovieCapture();
    ~MovieCapture();
    MovieCapture(const MovieCapture&) = delete;
    MovieCapture& operator=(const MovieCapture&) = delete;

    // Opens the movie at `path`, which must name a regular file (or a symbolic link to one):
    // OpenProblem::None when it opened. Otherwise the problem says why, and the capture keeps the
    // movie it had, open, at its position, with its frame table. `scan`, another capture's
    // FrameScan() of the same movie, is read instead of scanning the movie once more: the two
    // read one frame table, each at its own pace, and it works as this capture's own would, also
    // while it runs. A scan of another movie is left alone.
    OpenProblem Open(const std::string& path, std::shared_ptr<FrameIndexScan> scan = nullptr);
    // What Open would answer: the same checks and the same readers, on a reader of its own that
    // is then dropped; this capture is left alone.
    [[nodiscard]] static OpenProblem CanOpen(const std::string& path);
    // Safe to ask from any thread.
    bool IsOpened() const { return m_open; }
    void Release();

    // A stop request for the thread that reads: while *flag is true, reads and grabs give up
    // within a fraction of a second (FFmpeg's I/O included) with ReadOutcome::Interrupted, the
    // position the next read delivers staying as it was. Once the flag is false again, reads are
    // exact again. The flag stays the caller's and must outlive its use; nullptr: never
    // interrupted. May be set from any thread. Opening gives up too (FFmpeg's reading of the
    // header and of the first frame), with a problem, and the movie that was open stays.
    void SetInterruptFlag(const std::atomic<bool>* flag) { m_interrupt.Watch(flag); }

    // The number of frames in the movie: counted from its timestamps once the frame table is
    // complete, until then as the container states it. This and FrameTableComplete are safe to
    // ask from any thread while no other thread opens or releases a movie.
    int FrameCount() const;
    // True once the frame table is complete (FrameCount is then the counted one).
    bool FrameTableComplete() const;
    // Waits until the frame table's scan has ended, complete or found unusable, or `limit` has
    // passed; true when it has ended (or no scan runs), FrameCount is then as exact as it gets.
    bool WaitForFrameTable(std::chrono::milliseconds limit);
    // Runs on the scanning thread whenever a movie's frame table has become complete; kept
    // across openings. The handler must not use this capture and must not wait; once this
    // returns, a handler set before is no longer called.
    void SetFrameTableHandler(std::function<void()> handler);

    // The time of every frame once it is known for certain (for FFmpeg's movies: once the frame
    // table is complete), null until then; see FrameReader::Times. Safe to ask from any thread
    // while no other thread opens or releases a movie.
    std::shared_ptr<const FrameTimes> Times() const;
    // Times(), or while they are not known (or cannot be: a damaged movie), the frames counted so
    // far at the rate the movie states.
    std::shared_ptr<const FrameTimes> TimesOrStated() const;
    // What the movie's tags say of its creation time, place and camera, with the telemetry file
    // beside it, read when first asked for (nothing while no movie is open). Safe to ask from
    // any thread while no other thread opens or releases a movie.
    std::shared_ptr<const MovieTags> Tags() const;
    // Frames per second as the movie reports it (0 when it reports none).
    double Fps() const;
    // The size of the upright frame.
    int FrameWidth() const;
    int FrameHeight() const;

    // Positions the capture so that the next read delivers frame `index`.
    void SeekFrame(int index) { m_nextIndex = index; }
    // Reads the next frame into `frame` (8-bit, blue-green-red); `frame` is empty unless the
    // outcome is ReadOutcome::Frame.
    ReadOutcome Read(cv::Mat& frame);
    // Moves past the next frame without converting it.
    ReadOutcome Grab();
    // Right after a Grab that gave ReadOutcome::Frame: converts the frame it moved past into
    // `frame`, as Read would have delivered it, or gives ReadOutcome::Undecodable and an empty
    // `frame`. Frames that nobody looks at are thus decoded without the cost of their conversion.
    ReadOutcome RetrieveGrabbed(cv::Mat& frame);
    // The same, halved towards `towards` (see FrameReader::RetrieveHalved): a frame to show,
    // converted at the size it is shown at, at a fraction of the cost.
    ReadOutcome RetrieveGrabbedHalved(cv::Mat& frame, cv::Size towards);
    // The same at `size` (none: its own), scaled in the conversion itself (see
    // FrameReader::RetrieveSized): a frame to show at the size it is drawn at.
    ReadOutcome RetrieveGrabbedSized(cv::Mat& frame, cv::Size size);
    // The last keyframe at or before frame `index`, the frame reached with the fewest decodes;
    // none while no movie is open or the frame table does not know it yet.
    std::optional<int> KeyframeAtOrBefore(int index) const {
        return m_open ? m_reader->KeyframeAtOrBefore(index) : std::nullopt;
    }

    // Right after a Grab that gave ReadOutcome::Frame: the frame it moved past as a small grey
    // picture of `size` (see FrameReader::RetrieveGrey), from the decoder's luma plane where it
    // can be, for looking at what the frame shows without converting it.
    ReadOutcome RetrieveGrabbedGrey(cv::Mat& grey, cv::Size size);
    // Right after a Grab that gave ReadOutcome::Frame: the frame held past the next read (see
    // FrameReader::HoldGrabbed), for its grey copy of `greySize` on another thread and its
    // picture, by RetrieveHeld, if it is kept. Null, with why in `outcome`, when it gives none.
    std::shared_ptr<const HeldFrame> HoldGrabbed(cv::Size greySize, ReadOutcome& outcome);
    ReadOutcome RetrieveHeld(const HeldFrame& frame, cv::Mat& picture);
    // The index of the frame that the next read delivers.
    int NextIndex() const { return m_nextIndex; }

    // At a run's start. Decoder threads that have slept a while (the scheduler has forgotten how
    // busy they were) wake on the core of the thread that wakes them, all on the same one; where
    // the other cores are busy, even at the lowest priority, the scheduler leaves them there
    // together, taking turns on one core for the whole run. Threads started anew are spread over
    // the cores. Costs a jump to the keyframe before the next frame read; threads that decoded
    // a moment ago are kept.
    void RenewRestedDecoderThreads() {
        if (m_open) {
            m_reader->RenewRestedDecoderThreads();
        }
    }

    // Until told otherwise only keyframes (and few other frames) are read: they are decoded
    // alone where that gives the same pictures (see FrameReader::DecodeKeyframesOnly).
    void DecodeKeyframesOnly(bool only) {
        if (m_open) {
            m_reader->DecodeKeyframesOnly(only);
        }
    }

    Counters Work() const;

    // The open movie's frame table scan, for another capture of it (see Open); null while none
    // is open and for a movie without one. Safe to ask from any thread while no other thread
    // opens or releases a movie.
    std::shared_ptr<FrameIndexScan> FrameScan() const {
        return m_open ? m_reader->FrameScan() : nullptr;
    }
    // How frames read from now on are made into pictures (see PictureOptions), kept across
    // openings.
    void SetPictureOptions(const PictureOptions& options);
    // At most `threads` decoder threads from the next opening on (0: as many as the picture's
    // size and the cores allow), kept across openings.
    void SetDecoderThreadLimit(int threads) { m_decoderThreads = threads; }

    // The bytes of pictures that decoders working side by side (DecodeInPieces) hold at most,
    // waiting to be taken in order.
    static constexpr std::size_t kPiecePictureBytes = std::size_t{128} << 20;
    // Where it pays, the frames `frames` (rising) of the open movie are read by several decoders
    // at once, on `cores` cores, each opening the movie anew and taking a piece cut at keyframes
    // at a time (see PieceDecoders), and those that `pictured` names (empty: all) converted:
    // frame for frame what this capture would give, in the same order. Null where one decoder
    // reading on does as well (many pictures from each keyframe, or a single piece), or no
    // piece can be cut (the frame table is not complete, or the reader has none). `stop`, never
    // null, cuts their reads short. This capture is left where it was.
    std::unique_ptr<PieceDecoders> DecodeInPieces(const std::vector<int>& frames,
                                                  const std::vector<bool>& pictured, int cores,
                                                  const std::atomic<bool>* stop);
    // The open movie's colours (see FrameReader::Colours); safe to ask from any thread while no
    // other thread opens or releases a movie.
    std::optional<ColourDescription> Colours() const {
        return m_open ? m_reader->Colours() : std::nullopt;
    }

private:
    void TableComplete();

    std::mutex m_handlerMutex;
    std::function<void()> m_tableHandler;
    // Watched by the reader: declared before it, so that it outlives it.
    InterruptFlag m_interrupt;
    // The open movie's reader; null while no movie is open.
    std::unique_ptr<FrameReader> m_reader;
    // The open movie's tags; null while no movie is open.
    std::shared_ptr<MovieTagSource> m_tags;
    // m_reader is set: kept apart so that other threads may ask.
    std::atomic<bool> m_open{false};
    std::string m_path;  // the open movie's
    int m_nextIndex = 0;
    int m_decoderThreads = 0;
    PictureOptions m_pictureOptions;
};
