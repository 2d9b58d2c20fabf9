// The container set-up shared by decoding and scanning.
#include "source/demuxer.h"

#include <string_view>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace {

// Image demuxers read a picture file as a movie of one frame.
bool IsImageDemuxer(const AVInputFormat* format) {
    const std::string_view name = format != nullptr ? format->name : "";
    return name == "image2" || name.ends_with("_pipe");
}

// Formats whose file names other files to read (segments, parts, scripts): opening one would
// read whatever it names, a named pipe included, which can block for good.
bool ReadsOtherFiles(const AVInputFormat* format) {
    static constexpr std::string_view kNames[] = {
        "concat", "hls",      "dash",        "imf",   "webm_dash_manifest", "sdp",  "rtsp",
        "rtp",    "avisynth", "vapoursynth", "lavfi", "ffmetadata",         "mpl2", "segment",
    };
    const std::string_view name = format->name;
    for (const std::string_view other : kNames) {
        if (name == other) {
            return true;
        }
    }
    return false;
}

// Demuxers that take any bytes for pictures of text characters: random data opens as a
// 1280 x 10000 movie whenever its name ends in ".bin".
bool IsTextArt(const AVInputFormat* format) {
    const std::string_view name = format->name;
    return name == "bin" || name == "xbin" || name == "adf" || name == "idf" || name == "tty";
}

// A format recognised only by a weak guess from the content, with no container to say so:
// FFmpeg takes arbitrary bytes for a raw stream now and then (random data probes as H.263 at a
// score of 25). Such a file is accepted when its extension names the format too.
bool IsWeakGuess(const AVInputFormat* format, int score, const std::string& url) {
    const bool namedByExtension =
        format->extensions != nullptr && av_match_ext(url.c_str(), format->extensions) != 0;
    return score <= AVPROBE_SCORE_MAX / 4 && !namedByExtension;
}

// Finds the file's format from its first bytes and its name, reading nothing that the file
// names: the demuxer's own opening, which may read further files, comes only once the format is
// known to be one that holds its movie in the one file.
Demuxer::Result ProbeFormat(AVIOContext* io, const std::string& url, const AVInputFormat** format) {
    const int score = av_probe_input_buffer2(io, format, url.c_str(), nullptr, 0, 0);
    if (score < 0 || *format == nullptr) {
        return Demuxer::Result::NotAMovie;
    }
    if (IsImageDemuxer(*format)) {
        return Demuxer::Result::StillImage;
    }
    if (ReadsOtherFiles(*format)) {
        return Demuxer::Result::OtherFiles;
    }
    if (IsTextArt(*format) || IsWeakGuess(*format, score, url)) {
        return Demuxer::Result::NotAMovie;
    }
    return Demuxer::Result::Opened;
}

// The demuxer's way of opening a file by name, for a playlist's entry, a reference or a part:
// nothing opens, as the one file chosen is open already.
int RefuseOtherFiles(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**) {
    return AVERROR(EPERM);
}

// A cover picture stored beside the sound is no movie picture.
bool IsMoviePicture(const AVStream* stream) {
    return stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO &&
           !(stream->disposition & AV_DISPOSITION_ATTACHED_PIC);
}

bool IsBeyondAnyMovie(const AVCodecParameters* picture) {
    return picture->width > Demuxer::kMaxEdge || picture->height > Demuxer::kMaxEdge ||
           static_cast<long long>(picture->width) * picture->height > Demuxer::kMaxPixels;
}

// A picture size that the container's header states and that no movie has: a file with such a
// stream is refused before anything of it is read or decoded, as a frame of that size alone
// would take gigabytes and seconds.
bool StatesPictureBeyondAnyMovie(const AVFormatContext* format) {
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        if (IsMoviePicture(format->streams[i]) && IsBeyondAnyMovie(format->streams[i]->codecpar)) {
            return true;
        }
    }
    return false;
}

}  // namespace

Demuxer::~Demuxer() {
    Close();
}

Demuxer::Result Demuxer::Open(const std::string& path, int (*interrupt)(void*), void* opaque,
                              int stream) {
    Close();
    const AVIOInterruptCB callback{interrupt, opaque};
    // The name is a file's, never a protocol's ("pipe:", "concat:", a web address).
    const std::string url = "file:" + path;
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    AVIOContext* io = nullptr;
    const int opened = avio_open2(&io, url.c_str(), AVIO_FLAG_READ, &callback, &options);
    av_dict_free(&options);
    if (opened < 0) {
        return Result::NotAMovie;
    }
    m_io.reset(io);
    const AVInputFormat* format = nullptr;
    if (const Result probed = ProbeFormat(m_io.get(), url, &format); probed != Result::Opened) {
        Close();
        return probed;
    }
    m_format.reset(avformat_alloc_context());
    if (m_format == nullptr) {
        Close();
        return Result::NotAMovie;
    }
    m_format->interrupt_callback = callback;
    m_format->pb = m_io.get();
    m_format->flags |= AVFMT_FLAG_CUSTOM_IO;
    // The format found is the one opened (no second guess). What it would open besides, through
    // its own context or through one it makes for a part (which takes this list along), is
    // refused: no protocol is on the list.
    m_format->io_open = &RefuseOtherFiles;
    av_dict_set(&options, "protocol_whitelist", "", 0);
    // A failed opening frees the context and leaves null.
    AVFormatContext* demuxer = m_format.release();
    const int demuxing = avformat_open_input(&demuxer, url.c_str(), format, &options);
    m_format.reset(demuxer);
    av_dict_free(&options);
    if (demuxing < 0) {
        Close();
        return Result::NotAMovie;
    }
    if (StatesPictureBeyondAnyMovie(m_format.get())) {
        Close();
        return Result::TooLarge;
    }
    if (avformat_find_stream_info(m_format.get(), nullptr) < 0) {
        Close();
        return Result::NotAMovie;
    }
    const Result picked = PickStream(stream);
    if (picked != Result::Opened) {
        Close();
        return picked;
    }
    // The size as decoding the first frames found it, where the header stated none.
    if (IsBeyondAnyMovie(m_format->streams[m_stream]->codecpar)) {
        Close();
        return Result::TooLarge;
    }
    for (unsigned i = 0; i < m_format->nb_streams; ++i) {
        if (static_cast<int>(i) != m_stream) {
            m_format->streams[i]->discard = AVDISCARD_ALL;
        }
    }
    return Result::Opened;
}

Demuxer::Result Demuxer::PickStream(int stream) {
    const int count = static_cast<int>(m_format->nb_streams);
    if (stream >= 0) {
        if (stream >= count || !IsMoviePicture(m_format->streams[stream])) {
            return Result::NoVideo;
        }
        m_stream = stream;
    } else {
        m_stream = av_find_best_stream(m_format.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        if (m_stream >= 0 && !IsMoviePicture(m_format->streams[m_stream])) {
            m_stream = -1;
            for (int i = 0; i < count && m_stream < 0; ++i) {
                if (IsMoviePicture(m_format->streams[i])) {
                    m_stream = i;
                }
            }
        }
        if (m_stream < 0) {
            return Result::NoVideo;
        }
    }
    m_decoder = avcodec_find_decoder(m_format->streams[m_stream]->codecpar->codec_id);
    return m_decoder != nullptr ? Result::Opened : Result::NoVideo;
}

void Demuxer::Close() {
    // The demuxer first: it reads from the file until it is closed.
    m_format.reset();
    m_io.reset();
    m_decoder = nullptr;
    m_stream = -1;
}

bool Demuxer::SeeksByPosition() const {
    if (m_format == nullptr || (m_format->iformat->flags & AVFMT_NO_BYTE_SEEK)) {
        return false;
    }
    const std::string_view name = m_format->iformat->name;
    return name == "mpegts" || name == "mpeg" || IsRawStream();
}

bool Demuxer::IsRawStream() const {
    static constexpr std::string_view kRaw[] = {"h264", "hevc",      "mpegvideo", "m4v",  "h263",
                                                "h261", "cavsvideo", "vc1",       "dirac"};
    if (m_format == nullptr) {
        return false;
    }
    const std::string_view name = m_format->iformat->name;
    for (const std::string_view raw : kRaw) {
        if (name == raw) {
            return true;
        }
    }
    return false;
}

AVStream* Demuxer::Stream() const {
    return m_format != nullptr && m_stream >= 0 ? m_format->streams[m_stream] : nullptr;
}
