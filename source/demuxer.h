// Opening a movie's container for its main video stream: the one set-up that the decoder and the
// background frame table scan share, so that both see the same packets.
#pragma once

#include <string>

#include "source/ffmpeg_objects.h"

struct AVCodec;
struct AVStream;

class Demuxer {
public:
    enum class Result {
        Opened,
        NotAMovie,   // no demuxer recognises the file, or its streams cannot be read
        StillImage,  // an image file: a single picture, nothing to pick stills from
        NoVideo,     // a container without a picture stream that can be decoded
        // A playlist or another format that reads further files (or pipes and devices) named
        // inside it: the movie is not in the one file the user chose.
        OtherFiles,
        TooLarge,  // a picture larger than any movie's: more than kMaxEdge or kMaxPixels
        // Dolby Vision without a base layer that other players show (profile 5): its colours
        // are Dolby's own, and would come out green and purple.
        DolbyVisionOnly,
    };
    static constexpr int kMaxEdge = 16384;
    static constexpr long long kMaxPixels = 1LL << 28;

    Demuxer() = default;
    ~Demuxer();
    Demuxer(const Demuxer&) = delete;
    Demuxer& operator=(const Demuxer&) = delete;

    // Opens the file at `path` (always as a local file, whatever its name looks like) and picks
    // its main video stream, or stream `stream` when it is not -1; every other stream is
    // discarded. `interrupt(opaque)` returning nonzero makes FFmpeg's I/O give up at once;
    // `interrupt` may be nullptr.
    Result Open(const std::string& path, int (*interrupt)(void*), void* opaque, int stream = -1);
    void Close();
    bool IsOpen() const { return m_format != nullptr; }

    AVFormatContext* Format() const { return m_format.get(); }
    int StreamIndex() const { return m_stream; }
    AVStream* Stream() const;
    // True for containers without an index, such as MPEG transport and program streams, and for
    // raw streams: a seek by timestamp searches the file by its clock (a raw stream has none) and
    // lands where it likes, a seek to a packet's byte position lands on that packet.
    bool SeeksByPosition() const;
    // True for a raw elementary stream (H.264, HEVC, MPEG video as cameras write them): no
    // container, no timestamps, one packet per frame.
    bool IsRawStream() const;
    // The decoder for the picked stream.
    const AVCodec* Decoder() const { return m_decoder; }

private:
    Result PickStream(int stream);
    // The chosen file, opened by us: the demuxer itself opens nothing. Declared first, so that
    // it outlives the demuxer reading it.
    FfmpegPtr<AVIOContext> m_io;
    FfmpegPtr<AVFormatContext> m_format;
    const AVCodec* m_decoder = nullptr;
    int m_stream = -1;
};
