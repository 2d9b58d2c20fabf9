// The movie being worked on, and the one place where frames are sought and read.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include <opencv2/core.hpp>
#include <opencv2/videoio.hpp>

#include "source/frame_index_scan.h"
#include "source/interrupt_flag.h"
#include "source/movie_decoder.h"
#include "source/open_problem.h"

// Frame i is the i-th frame in presentation order, counted from 0: the i-th frame that reading
// from the start delivers. A seek to i followed by a read delivers frame i, whatever the movie's
// frame rate does, and leaves the capture at i + 1, so further reads without a seek deliver
// i + 1, i + 2 and so on. A read past the end, or from a capture that is not open, gives an
// empty frame. Frames come upright, turned as the movie's rotation asks.
//
// A frame is known by its timestamp wherever the frame table gives one. In a damaged movie a frame
// that the table counts but the decoder cannot deliver, or delivers at another size than the
// movie's, reads as an empty frame, and the capture moves on past it: no frame is ever delivered
// under another frame's index.
//
// A seek only notes the frame wanted; the next read or grab reaches it by whichever is cheaper:
// decoding forward from where the decoder stands, or jumping to the keyframe before it. The
// movie's frame table, which gives every frame's timestamp and the keyframes, is read on a thread
// of its own while the movie is in use.
//
// Used by one thread at a time: while a run is active only its worker touches it.
class MovieCapture {
public:
    // How the frames read so far were reached, for benchmarks.
    struct Counters {
        int decoded = 0;   // frames decoded, shown or passed over
        int jumps = 0;     // jumps to a keyframe
        int restarts = 0;  // decodings started again from the first frame
    };

    MovieCapture();
    ~MovieCapture();
    MovieCapture(const MovieCapture&) = delete;
    MovieCapture& operator=(const MovieCapture&) = delete;

    // Opens the movie at `path`, which must name a regular file (or a symbolic link to one).
    // When it does not open, `problem` (if given) tells why, and the capture keeps the movie it
    // had, open, at its position, with its frame table. The reason for the message is
    // OpenProblemText(*problem).
    bool Open(const std::string& path, OpenProblem* problem = nullptr);
    // Whether Open would succeed: the same checks and the same readers, on a reader of its own
    // that is then dropped; this capture is left alone.
    static bool CanOpen(const std::string& path, OpenProblem* problem = nullptr);
    // Safe to ask from any thread.
    bool IsOpened() const;
    void Release();

    // A stop request for the thread that reads: while *flag is true, reads and grabs give up
    // within a fraction of a second (FFmpeg's I/O included) and deliver nothing, the position
    // the next read delivers staying as it was. Once the flag is false again, reads are exact
    // again. The flag stays the caller's and must outlive its use; nullptr: never interrupted.
    // May be set from any thread; opening is never interrupted.
    void SetInterruptFlag(const std::atomic<bool>* flag) { m_interrupt.Watch(flag); }

    // The number of frames in the movie: counted from its timestamps once the frame table is
    // complete, until then as the container states it. Safe to ask from any thread.
    int FrameCount() const;
    // True once the frame table is complete (FrameCount is then the counted one). Safe to ask
    // from any thread.
    bool FrameTableComplete() const;
    // Waits until the frame table's scan has ended, complete or found unusable, or `limit` has
    // passed; true when it has ended (or no scan runs), FrameCount is then as exact as it gets.
    bool WaitForFrameTable(std::chrono::milliseconds limit);
    // Runs on the scanning thread whenever a movie's frame table has become complete; kept
    // across openings. The handler must not use this capture and must not wait; once this
    // returns, a handler set before is no longer called.
    void SetFrameTableHandler(std::function<void()> handler);

    // Frames per second as the movie reports it (0 when it reports none).
    double Fps() const;
    // The size of the upright frame.
    int FrameWidth() const;
    int FrameHeight() const;

    // Positions the capture so that the next read delivers frame `index`.
    void SeekFrame(int index);
    // Reads the next frame into `frame` (8-bit, blue-green-red); empty when there is none.
    bool Read(cv::Mat& frame);
    // Moves past the next frame without converting it; false when there is none.
    bool Grab();
    // The index of the frame that the next read delivers.
    int NextIndex() const { return m_nextIndex; }

    const Counters& Work() const { return m_counters; }

private:
    // A movie opened by either reader, not yet this capture's.
    struct Reader;
    static Reader OpenReader(const std::string& path);

    // What became of a frame wanted.
    enum class Outcome {
        Reached,      // it is the decoder's current frame
        Undecodable,  // the table counts it, the decoder passed it over: the capture moves on
        Ended,        // past the end, or no frame at all
        Interrupted,  // the interrupt flag is raised; the decoder's position is forgotten
        // The frame did not come out, or damage was met, while unreferenced frames were left
        // out: the position is forgotten, and frames are no longer left out for this movie.
        LeftOut,
    };
    // Makes the frame at the position the decoder's current one; moves the position past a frame
    // that the decoder passed over.
    bool ReachNext();
    // Moves the position, and the decoder's, past the current frame.
    void StepPast();
    Outcome Reach(int index);
    Outcome ReachOnce(int index);
    Outcome DecodeUpTo(int index);
    Outcome DecodeOne();
    bool JumpTo(int keyframe, int anchor);
    // Lets the decoder leave out the frames that no other frame refers to on its way to frame
    // `index`, where the frame table can tell every frame by its timestamp; true if it does.
    bool SkipUnreferencedTo(int index);
    // Ends leaving frames out for this movie and forgets the position: Outcome::LeftOut.
    Outcome StopLeavingOut();
    bool Restart();
    // Whether the interrupt flag is raised; if so, forgets the decoder's position.
    bool StopRequested();
    void ForgetPosition();

    void TableComplete();

    std::mutex m_handlerMutex;
    std::function<void()> m_tableHandler;
    InterruptFlag m_interrupt;
    std::unique_ptr<MovieDecoder> m_decoder;
    FrameIndexScan m_scan;
    // Used when FFmpeg's libraries cannot decode the movie but one of OpenCV's readers can.
    std::unique_ptr<cv::VideoCapture> m_fallback;
    double m_fallbackFps = 0.0;
    int m_fallbackWidth = 0;
    int m_fallbackHeight = 0;
    std::string m_path;
    int m_nextIndex = 0;
    // The frame that the decoder delivers next (-1: not known); when m_decoded is set, the
    // decoder's current frame is that frame, decoded and not yet delivered.
    int m_decoderNext = -1;
    bool m_decoded = false;
    // The decoder's position was counted from the first frame, not found by a jump.
    bool m_countedFromStart = true;
    // Cleared when decoding disagrees with the frame table: frames are then counted from the start.
    std::atomic<bool> m_tableAgrees{true};
    // Cleared when a frame wanted did not come out while unreferenced frames were left out.
    bool m_skipUnreferenced = true;
    // Set when the movie is opened, so that the count can be asked from another thread.
    std::atomic<bool> m_decoding{false};
    std::atomic<bool> m_fallbackOpen{false};
    std::atomic<int> m_statedFrameCount{0};
    Counters m_counters;

public:
    // Right after a Grab that returned true: converts the frame it moved past into `frame`, as
    // Read would have delivered it; false and empty when it cannot. Frames that nobody looks at
    // are thus decoded without the cost of their conversion.
    bool RetrieveGrabbed(cv::Mat& frame);
};

// The one capture of the process, opened and released only when a movie is opened.
extern MovieCapture g_capture;
// A run is active: its worker alone uses g_capture, and the user-interface thread leaves it alone.
extern std::atomic<bool> g_exporting;
