// The movie being worked on, and the one place where frames are sought and read.
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include <opencv2/core.hpp>
#include <opencv2/videoio.hpp>

// Frame i is the i-th frame in presentation order, counted from 0. A seek to i followed by a
// read delivers frame i and leaves the capture at i + 1, so further reads without a seek deliver
// i + 1, i + 2 and so on. A read past the end, or from a capture that is not open, gives an empty
// frame. Used by one thread at a time: while a run is active only its worker touches it.
class MovieCapture {
public:
    MovieCapture();
    ~MovieCapture();
    MovieCapture(const MovieCapture&) = delete;
    MovieCapture& operator=(const MovieCapture&) = delete;

    bool Open(const std::string& path);
    // Tries a file on a capture of its own, leaving this one alone.
    static bool CanOpen(const std::string& path);
    bool IsOpened() const;
    void Release();

    // The number of frames in the movie, truncated to an integer.
    int FrameCount() const;
    // Frames per second as the movie reports it (0 when it reports none).
    double Fps() const;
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

private:
    cv::VideoCapture m_capture;
    int m_nextIndex = 0;
};

// The one capture of the process, opened and released only when a movie is opened.
extern MovieCapture g_capture;
// A run is active: its worker alone uses g_capture, and the user-interface thread leaves it alone.
extern std::atomic<bool> g_exporting;
