// The reader of every movie that FFmpeg's libraries decode: frames found by their timestamps in
// a frame table scanned in the background, each reached by the cheapest way.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "source/frame_index_scan.h"
#include "source/frame_reader.h"
#include "source/movie_decoder.h"
#include "source/seek_plan.h"

// A frame is known by its timestamp wherever the frame table gives one. In a damaged movie a frame
// that the table counts but the decoder cannot deliver, or delivers at another size than the
// movie's, is Undecodable, and the reader moves on past it: no frame is ever delivered under
// another frame's index.
class FfmpegFrameReader final : public FrameReader {
public:
    // Takes over `decoder`, which has the movie at `path` open with its first frame decoded and
    // current. `scan`, where it scans this movie's stream, is the one whose table this reader
    // reads (another reader's of the same movie); otherwise Start starts one of its own.
    FfmpegFrameReader(std::string path, std::unique_ptr<MovieDecoder> decoder,
                      std::shared_ptr<FrameIndexScan> scan = nullptr);
    ~FfmpegFrameReader() override;
    FfmpegFrameReader(const FfmpegFrameReader&) = delete;
    FfmpegFrameReader& operator=(const FfmpegFrameReader&) = delete;

    // Starts the frame table's scan, or takes the one given, and waits a moment for it, so that
    // a small file's count is exact at once.
    void Start(const InterruptFlag& interrupt, std::function<void()> tableComplete) override;
    int FrameCount() const override;
    bool FrameTableComplete() const override;
    bool WaitForFrameTable(std::chrono::milliseconds limit) override;
    std::shared_ptr<const FrameTimes> Times() const override;
    double Fps() const override { return m_decoder->Fps(); }
    int FrameWidth() const override { return m_decoder->Width(); }
    int FrameHeight() const override { return m_decoder->Height(); }
    ReadOutcome Grab(int index) override;
    ReadOutcome Retrieve(cv::Mat& picture) override;
    std::optional<int> KeyframeAtOrBefore(int index) const override;
    // From the decoder's own luma plane, where the frame has one.
    ReadOutcome RetrieveGrey(cv::Mat& grey, cv::Size size) override;
    ReadOutcome RetrieveHalved(cv::Mat& picture, cv::Size towards) override;
    ReadOutcome RetrieveSized(cv::Mat& picture, cv::Size size) override;
    // A reference of the decoder's picture, converted only if it is kept; its grey copy from its
    // luma plane on any thread (made now where it has none of 8 bits).
    std::shared_ptr<const HeldFrame> HoldGrabbed(cv::Size greySize, ReadOutcome& outcome) override;
    ReadOutcome RetrieveHeld(const HeldFrame& frame, cv::Mat& picture) override;
    ReadCounters Work() const override { return m_counters; }
    void RenewRestedDecoderThreads() override;
    // Keyframes wanted are reached decoding keyframes alone (MovieDecoder::DecodeKeyframesOnly),
    // reading on from one to the next, or jumping where more than a jump's cost of keyframes
    // lies between; any other frame wanted is reached as always.
    void DecodeKeyframesOnly(bool only) override { m_keyframesOnly = only; }
    std::shared_ptr<FrameIndexScan> FrameScan() const override { return m_scan; }
    void SetPictureOptions(const PictureOptions& options) override {
        m_decoder->SetPictureOptions(options);
    }
    // Safe to ask from any thread: the first frame's, noted at the opening.
    std::optional<ColourDescription> Colours() const override { return m_colours; }

private:
    // What became of a frame wanted.
    enum class Reach {
        Reached,      // it is the decoder's current frame
        Undecodable,  // the table counts it, the decoder passed it over
        Ended,        // past the end; or, with the position forgotten, lost on the way
        Interrupted,  // the interrupt flag is raised; the position is forgotten
        // The frame did not come out, or damage was met, while unreferenced frames were left
        // out: the position is forgotten, and frames are no longer left out for this movie.
        LeftOut,
    };
    // What the frame table makes of the timestamp of a frame decoded where frame `wanted` was
    // expected (see TableNaming).
    enum class Naming {
        Frame,       // it is the timestamp of frame `named`: `wanted`, or one after it
        CannotTell,  // the table does not know `wanted` yet, or inferred its timestamp
        NoFrame,     // it is no frame's: decoding contradicts the table
    };
    struct Named {
        Naming naming = Naming::CannotTell;
        int frame = -1;
    };
    Named TableNaming(int wanted, int64_t timestamp) const;
    // Waits until the frame table can tell which frame the decoder's current frame is, expected
    // as frame `wanted`: until it knows `wanted` and has read the frame's packet and placed every
    // frame shown up to it (or is finished, or unusable). Until then a frame would be named by
    // counting, which where damage kept frames from coming out names it otherwise than the table
    // does: the frames delivered would depend on the scan's pace.
    void WaitUntilTableNames(int wanted);
    // Makes frame `index` the decoder's current frame, decoded and not yet delivered.
    Reach ReachFrame(int index);
    Reach ReachOnce(int index);
    // Whether frame `index` is reached decoding keyframes alone: asked for, possible for this
    // movie, and `index` a keyframe that the table tells by its timestamp.
    bool ByKeyframesAlone(int index) const;
    // Frame `index`, a keyframe, reached decoding keyframes alone.
    Reach ReachKeyframe(int index);
    Reach DecodeUpTo(int index);
    Reach DecodeOne();
    bool JumpTo(int keyframe, int anchor);
    // Lets the decoder leave out the frames that no other frame refers to on its way to frame
    // `index`, where the frame table can tell every frame by its timestamp; true if it does.
    bool SkipUnreferencedTo(int index);
    // Ends leaving frames out for this movie and forgets the position: Reach::LeftOut.
    Reach StopLeavingOut();
    bool Restart();
    // Frame `frame` (-1: the table cannot tell which) has come out of the decoder: where it is a
    // keyframe, by the table or else by the decoder, the damage met before it no longer counts
    // for the frames from it on.
    void NoteKeyframe(int frame);
    // The current frame's presentation timestamp, or FrameTable::kNoTimestamp.
    int64_t FrameTimestamp() const;
    // The decoder has met damage since the keyframe that its frames come from: the last one
    // jumped to, started from or passed on the way.
    bool DamagedSinceJump() const;
    bool Interrupted() const { return m_interrupt != nullptr && m_interrupt->Raised(); }
    // Whether the interrupt flag is raised; if so, forgets the decoder's position.
    bool StopRequested();

    // The movie's path, for starting again from the first frame.
    const std::string m_path;
    // Never null. Its current frame and the frame it decodes next are those m_position names,
    // when m_position is known.
    const std::unique_ptr<MovieDecoder> m_decoder;
    const ColourDescription m_colours;
    // As the container states it; the count until the table is complete.
    const int m_statedFrameCount;
    // A raw stream, whose frames the scan counts by their packets and, for H.264 and HEVC, orders
    // by their pictures' order counts; its decoded frames are told by their packets' places.
    const bool m_rawStream;
    const InterruptFlag* m_interrupt = nullptr;
    // Set from Start on; scans at least as long as this reader lives, for other readers of the
    // movie too.
    std::shared_ptr<FrameIndexScan> m_scan;
    // This reader's listener to the scan's end.
    int m_tableListener = 0;
    DecoderPosition m_position;
    // Cleared for good once decoding contradicts the frame table: frames are then counted from
    // the start, and the table's keyframes, end and count are not used. Read by other threads.
    std::atomic<bool> m_tableAgrees{true};
    // Cleared for good once a frame wanted did not come out, or damage was met, while
    // unreferenced frames were left out: every frame on the way is then decoded.
    bool m_skipUnreferenced = true;
    // Keyframes are asked for (see DecodeKeyframesOnly).
    bool m_keyframesOnly = false;
    // Cleared for good once a keyframe did not come out, or damage was met, while keyframes
    // were decoded alone.
    bool m_keyframesAlone = true;
    ReadCounters m_counters;
    // The frames [m_gapStart, m_gapEnd) that the decoder passed over last, not coming out.
    int m_gapStart = -1;
    int m_gapEnd = -1;
    // The decoder's damage count at the keyframe that its frames come from.
    int m_damageAtJump = 0;
    // Seconds per timestamp tick of the decoded stream.
    const double m_tickSeconds;
    // Made from the complete table at the first question after it; asked from any thread.
    mutable std::mutex m_timesMutex;
    mutable std::shared_ptr<const FrameTimes> m_times;
};
