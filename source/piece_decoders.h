// The frames a run reads of a movie, decoded by several decoders at once, each with its own
// reading of the file, a piece cut at keyframes at a time, and given out in order.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <opencv2/core.hpp>

#include "source/frame_pieces.h"
#include "source/picture_conversion.h"
#include "source/read_outcome.h"

class FrameIndexScan;

class PieceDecoders {
public:
    // The movie as the capture that hands it over has it open.
    struct Movie {
        std::string path;
        std::shared_ptr<FrameIndexScan> scan;  // its frame table, complete
        PictureOptions pictures;
    };

    // Starts `how.decoders` threads, each opening the movie and reading the pieces of `frames`
    // (rising) in turn, each frame sought as the capture would read it and, where `pictured`
    // says so (empty: every frame), converted as the capture would give it. At most
    // `picturesAhead` pictures wait to be taken, besides one per decoder. `stop` (the run's
    // request, never null) cuts their reads short.
    PieceDecoders(Movie movie, std::vector<int> frames, std::vector<bool> pictured,
                  std::vector<FramePiece> pieces, PieceDecoding how, int picturesAhead,
                  const std::atomic<bool>* stop);
    // Ends the decoders, whatever they were doing, and waits for them.
    ~PieceDecoders();
    PieceDecoders(const PieceDecoders&) = delete;
    PieceDecoders& operator=(const PieceDecoders&) = delete;

    // The frame that Take gives next; none once every one was taken.
    std::optional<int> NextIndex() const;
    // Waits for the next frame: what reading it gave, with its picture where it was converted (an
    // empty one otherwise); none where no decoder could read it (the movie did not open again),
    // for the caller to read it.
    std::optional<ReadOutcome> Take(cv::Mat& picture);

private:
    struct Read {
        std::optional<ReadOutcome> outcome;
        cv::Mat picture;
    };
    void Decode(int threads);

    const Movie m_movie;
    const std::vector<int> m_wanted;
    const std::vector<bool> m_pictured;
    const std::vector<FramePiece> m_pieces;
    const std::size_t m_picturesAhead;
    const std::atomic<bool>* const m_stop;
    // Raised on the run's stop and when the decoders are ended: every decoder's reads give up.
    std::atomic<bool> m_interrupt{false};

    mutable std::mutex m_mutex;
    std::condition_variable m_readDone;   // a read has come in
    std::condition_variable m_taken;      // a picture was taken, or the decoders are ended
    std::map<std::size_t, Read> m_ready;  // by the place in m_wanted
    std::size_t m_pictures = 0;           // the pictures in m_ready
    std::size_t m_next = 0;               // the place Take gives next
    std::size_t m_nextPiece = 0;          // the piece the next free decoder takes
    bool m_ended = false;
    std::vector<std::thread> m_threads;
};
