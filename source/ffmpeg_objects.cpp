// Freeing FFmpeg's objects for their owning handles.
#include "source/ffmpeg_objects.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

void FfmpegFree::operator()(AVCodecContext* codec) const {
    avcodec_free_context(&codec);
}

void FfmpegFree::operator()(AVCodecParserContext* parser) const {
    av_parser_close(parser);
}

void FfmpegFree::operator()(AVFormatContext* format) const {
    avformat_close_input(&format);
}

void FfmpegFree::operator()(AVFrame* frame) const {
    av_frame_free(&frame);
}

void FfmpegFree::operator()(AVIOContext* io) const {
    avio_closep(&io);
}

void FfmpegFree::operator()(AVPacket* packet) const {
    av_packet_free(&packet);
}

void FfmpegFree::operator()(SwsContext* scaler) const {
    sws_freeContext(scaler);
}
