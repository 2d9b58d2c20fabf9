// The preview's reader: a thread of its own with a capture of its own (a second decoder of the
// window's movie, reading the window's frame table), so that the window never seeks or decodes
// and never waits for a decode.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <variant>

#include "preview/frame_cache.h"
#include "preview/preview_frame.h"
#include "source/movie_capture.h"

// The newest request wins: a request not yet begun is replaced by a newer one, and an exact read
// in progress gives up between two decoded frames when a newer request comes. A keyframe read is
// one decode and is finished when a newer keyframe is asked for, so that a moving line keeps
// showing frames; an exact request cuts it short. Each frame read goes
// into a slot of one frame, and `ready` runs whenever the slot was empty; the owner takes it on
// its own thread. Frames delivered to a writer (Deliver) are never dropped by a newer request.
//
// Every member is called from one owner thread, except where it says otherwise.
class PreviewReader {
public:
    // Enough for a stretch of 1080p frames (6 MB each) around the position.
    static constexpr std::size_t kCacheBytes = std::size_t{256} << 20;

    // What Deliver hands over: ReadOutcome::Frame and the frame, or why there is none (the
    // frame empty).
    using FrameUse = std::function<void(ReadOutcome, const cv::Mat&)>;

    // `ready` runs on the reader's thread; it must neither wait nor call the reader.
    explicit PreviewReader(std::function<void()> ready, std::size_t cacheBytes = kCacheBytes);
    // Stop().
    ~PreviewReader();
    PreviewReader(const PreviewReader&) = delete;
    PreviewReader& operator=(const PreviewReader&) = delete;

    // Opens the movie at `path` on the reader's capture once the deliveries asked for before are
    // done; an empty path closes it. `scan`, the window's capture's FrameScan() of that movie,
    // gives the frame table (see MovieCapture::Open). The pending request, a frame not yet taken
    // and a preview read in progress are dropped: from now on nothing of the earlier movie is
    // handed out. Returns at once.
    void Open(const std::string& path, std::shared_ptr<FrameIndexScan> scan = nullptr);
    // Asks for the frame at `position`. An exact step back keeps the stretch before the frame
    // too, so that the next steps come from memory.
    void Request(int position, PreviewPrecision precision, PreviewMove move = PreviewMove::Jump);
    // Drops the pending request, a frame not yet taken and a preview read in progress.
    void Cancel();
    // Reads the exact frame at `position` (from the cache where it is there) after the
    // deliveries asked for before and ahead of any preview request, and hands it to `use` on the
    // reader's thread.
    void Deliver(int position, FrameUse use);
    // Ends the thread at once: what is being read is cut short, the rest dropped.
    void Stop();
    // The size at which the view draws the movie's frames (none: their own size). The frames
    // the preview is given and keeps are halved towards it as the view would halve them, so
    // that the cache holds several times as many and the view's picture stays the same;
    // deliveries get the whole frame. Safe to call from any thread.
    void SetShownSize(cv::Size shown);
    // How the frames read from now on are made pictures (HDR's tone mapping; 16 bits for the
    // deliveries); the frames kept before are dropped when it changes. Safe to call from any
    // thread.
    void SetPictureOptions(const PictureOptions& options);

    // The frame read last, once; none when none has come since the last Take.
    std::optional<PreviewFrame> Take();
    // Nothing asked for is pending or being read, and no frame waits to be taken.
    bool Idle() const;
    // The number of openings so far; the frames of an opening carry its number.
    int Movie() const;

    // What the reader has done so far, for tests and benchmarks; safe to ask from any thread.
    struct Work {
        int begun = 0;     // preview reads begun
        int cutShort = 0;  // preview reads given up for a newer request, a cancellation or the stop
        int fromCache = 0;  // preview frames and deliveries served from the cache
        int decoded = 0;    // frames the reader's capture decoded
    };
    Work Done() const;

private:
    struct OpenJob {
        std::string path;
        std::shared_ptr<FrameIndexScan> scan;
    };
    struct DeliverJob {
        int position = 0;
        FrameUse use;
    };
    struct PreviewJob {
        long serial = 0;
        int position = 0;
        PreviewPrecision precision = PreviewPrecision::Exact;
        PreviewMove move = PreviewMove::Jump;
    };
    using Job = std::variant<OpenJob, DeliverJob, PreviewJob>;

    // What a read found: an outcome, and the frame when it is ReadOutcome::Frame.
    struct Read {
        ReadOutcome outcome = ReadOutcome::Ended;
        cv::Mat picture;
    };

    void Run();
    // Drops what belongs to the movie on show; called under the lock.
    void DropPreviewLocked();
    void Do(const OpenJob& job);
    void Do(const DeliverJob& job);
    void Do(const PreviewJob& job, int epoch);
    // The frame at `position`, from the cache or decoded; `fillBack`: the frames before it back
    // to its keyframe are kept too, as many as the cache holds, for steps back.
    // `whole`: the frame at its own size, for a delivery; else as the preview keeps it.
    Read ReadExact(int position, bool fillBack, bool whole);
    Read ReadCached(int index, bool whole);
    bool StepsBack(int position) const;
    // The frames the cache can hold from position back, as the preview keeps them.
    std::size_t CacheReach() const;
    // The frame as the preview keeps and shows it.
    cv::Mat Kept(const cv::Mat& frame) const;

    std::function<void()> m_ready;

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Job> m_commands;
    std::optional<PreviewJob> m_request;
    // The preview job being read, for a repeated request to leave alone.
    std::optional<PreviewJob> m_current;
    bool m_busy = false;
    bool m_stop = false;
    long m_serial = 0;
    // Counts the openings and cancellations: a frame read under an older epoch is dropped.
    int m_epoch = 0;
    int m_movie = 0;
    std::optional<PreviewFrame> m_slot;
    cv::Size m_shownSize;
    PictureOptions m_pictureOptions;

    // Raised by a newer request, a cancellation, an opening and the stop: an exact preview read
    // watches it.
    std::atomic<bool> m_overtaken{false};
    // Raised by an exact request, a cancellation, an opening and the stop: a keyframe read
    // watches it.
    std::atomic<bool> m_abandoned{false};
    // Raised by the stop alone: a delivery and an opening watch it.
    std::atomic<bool> m_stopping{false};

    std::atomic<int> m_begun{0};
    std::atomic<int> m_cutShort{0};
    std::atomic<int> m_fromCache{0};
    std::atomic<int> m_decoded{0};

    // Used by the reader's thread alone.
    MovieCapture m_capture;
    FrameCache m_cache;
    // The last exact frame shown: a request just before it is a step back.
    int m_lastExact = -1;
    // The shown size the cache's frames were halved towards.
    cv::Size m_keptFor;
    // The options the capture makes its pictures with (the reader's thread's).
    PictureOptions m_madeWith;

    std::thread m_thread;
};
