// FFmpeg's MPEG-4 encoder and QuickTime muxer behind the clip; libswscale makes the frames 4:2:0.
#include "clip/clip_encoder.h"

#include <cmath>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

namespace {

// The encoder's quantiser: fine enough that a frame's detail survives, as a test clip needs.
constexpr int kQuantiser = 3;

struct OutputFree {
    void operator()(AVFormatContext* format) const {
        if (format->pb) {
            avio_closep(&format->pb);
        }
        avformat_free_context(format);
    }
};
struct CodecFree {
    void operator()(AVCodecContext* codec) const { avcodec_free_context(&codec); }
};
struct FrameFree {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct PacketFree {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct ScalerFree {
    void operator()(SwsContext* scaler) const { sws_freeContext(scaler); }
};

}  // namespace

struct ClipEncoder::Parts {
    std::unique_ptr<AVFormatContext, OutputFree> format;
    std::unique_ptr<AVCodecContext, CodecFree> codec;
    std::unique_ptr<AVFrame, FrameFree> frame;
    std::unique_ptr<AVPacket, PacketFree> packet;
    std::unique_ptr<SwsContext, ScalerFree> scaler;
    AVStream* stream = nullptr;
    cv::Size opened;   // the frames' size as given
    int64_t next = 0;  // the next frame's timestamp, in frames
    bool finished = false;
};

std::unique_ptr<ClipEncoder> ClipEncoder::Open(const std::string& path, double fps,
                                               cv::Size frameSize) {
    const int width = frameSize.width & ~1;
    const int height = frameSize.height & ~1;
    if (!(fps > 0.0 && fps < 1e6) || width <= 0 || height <= 0) {
        return nullptr;
    }
    const AVCodec* mpeg4 = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    auto parts = std::make_unique<Parts>();
    parts->opened = frameSize;
    AVFormatContext* format = nullptr;
    if (!mpeg4 || avformat_alloc_output_context2(&format, nullptr, "mov", nullptr) < 0) {
        return nullptr;
    }
    parts->format.reset(format);
    parts->codec.reset(avcodec_alloc_context3(mpeg4));
    parts->frame.reset(av_frame_alloc());
    parts->packet.reset(av_packet_alloc());
    if (!parts->codec || !parts->frame || !parts->packet) {
        return nullptr;
    }
    AVCodecContext& codec = *parts->codec;
    codec.width = width;
    codec.height = height;
    codec.pix_fmt = AV_PIX_FMT_YUV420P;
    // One tick a frame; MPEG-4 takes time bases up to 65535 ticks a second.
    const AVRational rate = av_d2q(fps, 65535);
    if (rate.num <= 0 || rate.den <= 0 || rate.num > 65535) {
        return nullptr;
    }
    codec.time_base = av_inv_q(rate);
    codec.framerate = rate;
    codec.gop_size = 12;
    codec.flags |= AV_CODEC_FLAG_QSCALE;
    codec.global_quality = FF_QP2LAMBDA * kQuantiser;
    if (parts->format->oformat->flags & AVFMT_GLOBALHEADER) {
        codec.flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }
    if (avcodec_open2(&codec, mpeg4, nullptr) < 0) {
        return nullptr;
    }
    parts->stream = avformat_new_stream(format, nullptr);
    if (!parts->stream || avcodec_parameters_from_context(parts->stream->codecpar, &codec) < 0) {
        return nullptr;
    }
    parts->stream->time_base = codec.time_base;
    parts->stream->avg_frame_rate = rate;
    // Always the local file, whatever the name looks like to FFmpeg's protocols.
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    const int made =
        avio_open2(&format->pb, ("file:" + path).c_str(), AVIO_FLAG_WRITE, nullptr, &options);
    av_dict_free(&options);
    if (made < 0 || avformat_write_header(format, nullptr) < 0) {
        return nullptr;
    }
    parts->frame->format = codec.pix_fmt;
    parts->frame->width = width;
    parts->frame->height = height;
    if (av_frame_get_buffer(parts->frame.get(), 0) < 0) {
        return nullptr;
    }
    return std::unique_ptr<ClipEncoder>(new ClipEncoder(std::move(parts)));
}

ClipEncoder::ClipEncoder(std::unique_ptr<Parts> parts) : m_parts(std::move(parts)) {}

ClipEncoder::~ClipEncoder() {
    Finish();
}

bool ClipEncoder::Append(const cv::Mat& frame) {
    Parts& parts = *m_parts;
    if (parts.finished || frame.size() != parts.opened || frame.channels() != 3 ||
        (frame.depth() != CV_8U && frame.depth() != CV_16U)) {
        return false;
    }
    cv::Mat shallow;
    if (frame.depth() == CV_16U) {
        frame.convertTo(shallow, CV_8U, 1.0 / 257.0);
    }
    const cv::Mat& picture = shallow.empty() ? frame : shallow;
    AVCodecContext& codec = *parts.codec;
    parts.scaler.reset(sws_getCachedContext(parts.scaler.release(), codec.width, codec.height,
                                            AV_PIX_FMT_BGR24, codec.width, codec.height,
                                            codec.pix_fmt, SWS_BICUBIC, nullptr, nullptr, nullptr));
    if (!parts.scaler || av_frame_make_writable(parts.frame.get()) < 0) {
        return false;
    }
    const uint8_t* source[1] = {picture.data};
    const int stride[1] = {static_cast<int>(picture.step)};
    sws_scale(parts.scaler.get(), source, stride, 0, codec.height, parts.frame->data,
              parts.frame->linesize);
    parts.frame->pts = parts.next;
    if (avcodec_send_frame(&codec, parts.frame.get()) < 0) {
        return false;
    }
    ++parts.next;
    return Send(false);
}

bool ClipEncoder::Send(bool last) {
    Parts& parts = *m_parts;
    for (;;) {
        const int received = avcodec_receive_packet(parts.codec.get(), parts.packet.get());
        if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) {
            return true;
        }
        if (received < 0) {
            return false;
        }
        av_packet_rescale_ts(parts.packet.get(), parts.codec->time_base, parts.stream->time_base);
        parts.packet->stream_index = parts.stream->index;
        if (av_interleaved_write_frame(parts.format.get(), parts.packet.get()) < 0 && !last) {
            return false;
        }
    }
}

void ClipEncoder::Finish() {
    Parts& parts = *m_parts;
    if (parts.finished) {
        return;
    }
    parts.finished = true;
    if (avcodec_send_frame(parts.codec.get(), nullptr) >= 0) {
        Send(true);
    }
    av_write_trailer(parts.format.get());
}
