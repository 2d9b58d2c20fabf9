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

// Raw H.261/H.263 streams have no container to recognise them by: FFmpeg takes arbitrary bytes
// for one now and then (random data probes as H.263 at a score of 25). Such a stream is accepted
// only when more than a weak guess from the content names it (its extension, say).
bool IsWeakRawGuess(const AVFormatContext* format) {
    const std::string_view name = format->iformat != nullptr ? format->iformat->name : "";
    return (name == "h261" || name == "h263") && format->probe_score <= AVPROBE_SCORE_MAX / 4;
}

// A cover picture stored beside the sound is no movie picture.
bool IsMoviePicture(const AVStream* stream) {
    return stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO &&
           !(stream->disposition & AV_DISPOSITION_ATTACHED_PIC);
}

}  // namespace

Demuxer::~Demuxer() {
    Close();
}

Demuxer::Result Demuxer::Open(const std::string& path, int (*interrupt)(void*), void* opaque,
                              int stream) {
    Close();
    m_format = avformat_alloc_context();
    if (m_format == nullptr) {
        return Result::NotAMovie;
    }
    m_format->interrupt_callback.callback = interrupt;
    m_format->interrupt_callback.opaque = opaque;
    // The name is a file's, never a protocol's ("pipe:", "concat:", a web address), and what the
    // container refers to may only be further local files.
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    const std::string url = "file:" + path;
    const int opened = avformat_open_input(&m_format, url.c_str(), nullptr, &options);
    av_dict_free(&options);
    if (opened < 0) {
        m_format = nullptr;  // freed by the failed open
        return Result::NotAMovie;
    }
    if (IsImageDemuxer(m_format->iformat)) {
        Close();
        return Result::StillImage;
    }
    if (IsWeakRawGuess(m_format)) {
        Close();
        return Result::NotAMovie;
    }
    if (avformat_find_stream_info(m_format, nullptr) < 0) {
        Close();
        return Result::NotAMovie;
    }
    const Result picked = PickStream(stream);
    if (picked != Result::Opened) {
        Close();
        return picked;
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
        m_stream = av_find_best_stream(m_format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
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
    avformat_close_input(&m_format);
    m_decoder = nullptr;
    m_stream = -1;
}

bool Demuxer::SeeksByPosition() const {
    if (m_format == nullptr || (m_format->iformat->flags & AVFMT_NO_BYTE_SEEK)) {
        return false;
    }
    const std::string_view name = m_format->iformat->name;
    return name == "mpegts" || name == "mpeg";
}

AVStream* Demuxer::Stream() const {
    return m_format != nullptr && m_stream >= 0 ? m_format->streams[m_stream] : nullptr;
}
