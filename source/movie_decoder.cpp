// FFmpeg demuxing, decoding and colour conversion of one video stream.
#include "source/movie_decoder.h"

#include <algorithm>
#include <cmath>
#include <thread>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "source/ffmpeg_log.h"
#include "source/stated_frame_count.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/cpu.h>
#include <libavutil/display.h>
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

namespace {

// Clockwise degrees a player turns the picture, from the stream's display matrix.
int RotationOf(const AVStream* stream) {
    const auto* matrix = reinterpret_cast<const int32_t*>(
        av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, nullptr));
    if (matrix == nullptr) {
        return 0;
    }
    const double angle = -av_display_rotation_get(matrix);
    if (std::isnan(angle)) {
        return 0;
    }
    const int quarter = static_cast<int>(std::lround(angle / 90.0));
    return ((quarter % 4) + 4) % 4 * 90;
}

double ToDouble(AVRational value) {
    return value.den == 0 ? 0.0 : av_q2d(value);
}

}  // namespace

MovieDecoder::MovieDecoder() = default;

MovieDecoder::~MovieDecoder() {
    Close();
}

Demuxer::Result MovieDecoder::Open(const std::string& path) {
    Close();
    const Demuxer::Result opened = m_demuxer.Open(path, &MovieDecoder::InterruptRequested, this);
    if (opened != Demuxer::Result::Opened) {
        return opened;
    }
    const AVStream* stream = m_demuxer.Stream();
    m_codec = avcodec_alloc_context3(m_demuxer.Decoder());
    if (m_codec == nullptr || avcodec_parameters_to_context(m_codec, stream->codecpar) < 0) {
        Close();
        return Demuxer::Result::NoVideo;
    }
    m_codec->pkt_timebase = stream->time_base;
    // Errors the decoder logs, on its own threads too, tell of damage it conceals.
    CountLoggedErrors(this, &m_damage);
    m_codec->opaque = this;
    // One thread per core this process may run on (FFmpeg counts them by its affinity), so that
    // on a machine or a share of one with few cores the decoder is not split into more threads
    // than it can run.
    m_codec->thread_count = std::clamp(av_cpu_count(), 1, 16);
    if (avcodec_open2(m_codec, m_demuxer.Decoder(), nullptr) < 0) {
        Close();
        return Demuxer::Result::NoVideo;
    }
    m_frame = av_frame_alloc();
    m_packet = av_packet_alloc();
    if (m_frame == nullptr || m_packet == nullptr) {
        Close();
        return Demuxer::Result::NoVideo;
    }
    m_rotation = RotationOf(stream);
    m_tickSeconds = ToDouble(stream->time_base);
    m_fps = ToDouble(stream->avg_frame_rate);
    if (!(m_fps > 0.0 && std::isfinite(m_fps))) {
        m_fps = ToDouble(stream->r_frame_rate);
    }
    if (!(m_fps > 0.0 && std::isfinite(m_fps))) {
        m_fps = 0.0;
    }
    double seconds = 0.0;
    if (stream->duration != AV_NOPTS_VALUE) {
        seconds = static_cast<double>(stream->duration) * ToDouble(stream->time_base);
    } else if (m_demuxer.Format()->duration != AV_NOPTS_VALUE) {
        seconds = static_cast<double>(m_demuxer.Format()->duration) / AV_TIME_BASE;
    }
    m_statedFrameCount = ::StatedFrameCount(stream->nb_frames, seconds, m_fps);
    return Demuxer::Result::Opened;
}

void MovieDecoder::Close() {
    sws_freeContext(m_scaler);
    m_scaler = nullptr;
    sws_freeContext(m_sizingScaler);
    m_sizingScaler = nullptr;
    av_packet_free(&m_packet);
    av_frame_free(&m_frame);
    avcodec_free_context(&m_codec);
    StopCountingLoggedErrors(this);
    m_demuxer.Close();
    m_converted.release();
    m_rotation = 0;
    m_storedWidth = 0;
    m_storedHeight = 0;
    m_fps = 0.0;
    m_statedFrameCount = 0;
    m_hasFrame = false;
    m_draining = false;
    m_waitForKeyframe = false;
    m_skipUntil = INT64_MIN;
}

bool MovieDecoder::SkipUnreferencedUntil(int64_t timestamp) {
    if (m_codec == nullptr || timestamp == INT64_MIN) {
        return false;
    }
    switch (m_codec->codec_id) {
        case AV_CODEC_ID_H264:        // nal_ref_idc 0
        case AV_CODEC_ID_MPEG1VIDEO:  // B-pictures
        case AV_CODEC_ID_MPEG2VIDEO:
        case AV_CODEC_ID_MPEG4:
            break;
        default:
            return false;
    }
    m_skipUntil = timestamp;
    // Frame threads take the setting along with each packet sent.
    m_codec->skip_frame = AVDISCARD_NONREF;
    return true;
}

void MovieDecoder::StopSkipping() {
    m_skipUntil = INT64_MIN;
    if (m_codec != nullptr) {
        m_codec->skip_frame = AVDISCARD_DEFAULT;
    }
}

int MovieDecoder::InterruptRequested(void* decoder) {
    return static_cast<const MovieDecoder*>(decoder)->Interrupted() ? 1 : 0;
}

int MovieDecoder::Width() const {
    return m_rotation % 180 == 0 ? m_storedWidth : m_storedHeight;
}

int MovieDecoder::Height() const {
    return m_rotation % 180 == 0 ? m_storedHeight : m_storedWidth;
}

bool MovieDecoder::FrameHasMovieSize() const {
    return m_hasFrame && m_frame->width == m_storedWidth && m_frame->height == m_storedHeight;
}

bool MovieDecoder::ReadPacket() {
    for (;;) {
        const int result = av_read_frame(m_demuxer.Format(), m_packet);
        if (result == AVERROR(EAGAIN) && !Interrupted()) {
            continue;
        }
        if (result < 0) {
            return false;
        }
        if (m_packet->stream_index == m_demuxer.StreamIndex() &&
            (!m_waitForKeyframe || (m_packet->flags & AV_PKT_FLAG_KEY))) {
            m_waitForKeyframe = false;
            if (SkippingUnreferenced() &&
                (m_packet->pts == AV_NOPTS_VALUE || m_packet->pts >= m_skipUntil)) {
                StopSkipping();
            }
            return true;
        }
        av_packet_unref(m_packet);
    }
}

bool MovieDecoder::DecodeNext() {
    m_hasFrame = false;
    if (m_codec == nullptr) {
        return false;
    }
    // A damaged packet is passed over, as a player does; the bound ends a stream of nothing else.
    int failures = 0;
    while (failures < 1000 && !Interrupted()) {
        const int received = avcodec_receive_frame(m_codec, m_frame);
        if (received == 0) {
            m_hasFrame = true;
            if (m_storedWidth == 0) {
                m_storedWidth = m_frame->width;
                m_storedHeight = m_frame->height;
            }
            return true;
        }
        if (received == AVERROR_EOF) {
            return false;
        }
        if (received != AVERROR(EAGAIN)) {
            ++failures;
            ++m_damage;
            continue;
        }
        if (m_draining) {
            return false;
        }
        if (!ReadPacket()) {
            if (Interrupted()) {
                return false;  // the stream is not at its end: the caller seeks or reopens
            }
            m_draining = true;
            avcodec_send_packet(m_codec, nullptr);
            continue;
        }
        const int sent = avcodec_send_packet(m_codec, m_packet);
        av_packet_unref(m_packet);
        if (sent < 0 && sent != AVERROR(EAGAIN)) {
            ++failures;
            ++m_damage;
        }
    }
    return false;
}

int64_t MovieDecoder::Timestamp() const {
    if (!m_hasFrame) {
        return INT64_MIN;
    }
    if (m_frame->pts != AV_NOPTS_VALUE) {
        return m_frame->pts;
    }
    return m_frame->best_effort_timestamp == AV_NOPTS_VALUE ? INT64_MIN
                                                            : m_frame->best_effort_timestamp;
}

bool MovieDecoder::Convert(cv::Mat& picture, cv::Size size) {
    picture.release();
    if (!m_hasFrame || m_frame->width <= 0 || m_frame->height <= 0) {
        return false;
    }
    // The stored picture's size: the upright one turned back.
    if (m_rotation % 180 != 0) {
        size = cv::Size(size.height, size.width);
    }
    const bool ownSize = size.width <= 0 || size.height <= 0 ||
                         (size.width == m_frame->width && size.height == m_frame->height);
    const int width = ownSize ? m_frame->width : size.width;
    const int height = ownSize ? m_frame->height : size.height;
    SwsContext*& scaler = ownSize ? m_scaler : m_sizingScaler;
    scaler = sws_getCachedContext(
        scaler, m_frame->width, m_frame->height, static_cast<AVPixelFormat>(m_frame->format), width,
        height, AV_PIX_FMT_BGR24, ownSize ? SWS_BICUBIC : SWS_AREA, nullptr, nullptr, nullptr);
    if (scaler == nullptr) {
        return false;
    }
    // The converter writes whole blocks of pixels, up to some tens of bytes past the end of a
    // line (24 bytes for a width of 120): spare lines below the picture take them.
    const int spareLines = 1 + 64 / (width * 3);
    m_converted.create(height + spareLines, width, CV_8UC3);
    uint8_t* planes[4] = {m_converted.data, nullptr, nullptr, nullptr};
    int strides[4] = {static_cast<int>(m_converted.step[0]), 0, 0, 0};
    sws_scale(scaler, m_frame->data, m_frame->linesize, 0, m_frame->height, planes, strides);
    const cv::Mat converted = m_converted.rowRange(0, height);
    switch (m_rotation) {
        case 90:
            cv::rotate(converted, picture, cv::ROTATE_90_CLOCKWISE);
            break;
        case 180:
            cv::rotate(converted, picture, cv::ROTATE_180);
            break;
        case 270:
            cv::rotate(converted, picture, cv::ROTATE_90_COUNTERCLOCKWISE);
            break;
        default:
            // A picture of its own: the caller may keep it beyond the next frame.
            picture = converted;
            m_converted = cv::Mat();
            break;
    }
    return true;
}

bool MovieDecoder::ConvertGrey(cv::Mat& grey, cv::Size size) const {
    if (!m_hasFrame || m_frame->width <= 0 || m_frame->height <= 0) {
        return false;
    }
    const AVPixFmtDescriptor* format =
        av_pix_fmt_desc_get(static_cast<AVPixelFormat>(m_frame->format));
    // Planar or semi-planar YUV (and plain grey) of 8 bits: the first plane is the luma, one byte
    // a pixel.
    if (format == nullptr ||
        (format->flags & (AV_PIX_FMT_FLAG_RGB | AV_PIX_FMT_FLAG_PAL | AV_PIX_FMT_FLAG_HWACCEL |
                          AV_PIX_FMT_FLAG_BITSTREAM)) ||
        format->nb_components < 1 || format->comp[0].plane != 0 || format->comp[0].depth != 8 ||
        format->comp[0].step != 1 || format->comp[0].offset != 0 || m_frame->data[0] == nullptr ||
        m_frame->linesize[0] <= 0) {
        return false;
    }
    const cv::Mat luma(m_frame->height, m_frame->width, CV_8UC1, m_frame->data[0],
                       static_cast<std::size_t>(m_frame->linesize[0]));
    if (m_rotation == 90 || m_rotation == 270) {
        cv::Mat stored;
        cv::resize(luma, stored, cv::Size(size.height, size.width), 0, 0, cv::INTER_AREA);
        cv::rotate(stored, grey,
                   m_rotation == 90 ? cv::ROTATE_90_CLOCKWISE : cv::ROTATE_90_COUNTERCLOCKWISE);
    } else {
        cv::resize(luma, grey, size, 0, 0, cv::INTER_AREA);
        if (m_rotation == 180) {
            cv::rotate(grey, grey, cv::ROTATE_180);
        }
    }
    return true;
}

bool MovieDecoder::SeekToKeyframe(int64_t timestamp, int64_t position) {
    if (m_codec == nullptr) {
        return false;
    }
    m_hasFrame = false;
    AVFormatContext* format = m_demuxer.Format();
    const int stream = m_demuxer.StreamIndex();
    const bool sought =
        position >= 0 && m_demuxer.SeeksByPosition()
            ? av_seek_frame(format, -1, position, AVSEEK_FLAG_BYTE) >= 0
            : av_seek_frame(format, stream, timestamp, AVSEEK_FLAG_BACKWARD) >= 0 ||
                  avformat_seek_file(format, stream, INT64_MIN, timestamp, timestamp, 0) >= 0;
    StopSkipping();
    if (!sought) {
        return false;
    }
    avcodec_flush_buffers(m_codec);
    m_draining = false;
    m_waitForKeyframe = true;
    return true;
}
