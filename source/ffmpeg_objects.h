// Owning handles of FFmpeg's objects: each is freed by FFmpeg's own function when its handle
// goes, on every path out.
#pragma once

#include <memory>

struct AVCodecContext;
struct AVCodecParserContext;
struct AVFormatContext;
struct AVFrame;
struct AVIOContext;
struct AVPacket;
struct SwsContext;

// Frees each kind of object the way FFmpeg asks. An input format context is closed
// (avformat_close_input), which leaves an I/O context of the caller's own alone.
struct FfmpegFree {
    void operator()(AVCodecContext* codec) const;
    void operator()(AVCodecParserContext* parser) const;
    void operator()(AVFormatContext* format) const;
    void operator()(AVFrame* frame) const;
    void operator()(AVIOContext* io) const;
    void operator()(AVPacket* packet) const;
    void operator()(SwsContext* scaler) const;
};

template <typename Object>
using FfmpegPtr = std::unique_ptr<Object, FfmpegFree>;
