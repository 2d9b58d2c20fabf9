// The frames are decoded once beforehand, so that the SDR figures are the conversions' alone;
// the HDR export runs the real command line, as ffmpeg's own command does.
#include "bench/export/colour_figures.h"

#include <algorithm>
#include <string>
#include <vector>

#include "bench/export/bench_report.h"
#include "bench/process_tools.h"
#include "source/picture_conversion.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

namespace bench {

namespace {

constexpr int kSdrFrames = 60;
constexpr int kHdrFrames = 150;

bool Ffmpeg(const std::vector<std::string>& arguments) {
    std::vector<std::string> command{"ffmpeg",    "-nostdin", "-hide_banner",
                                     "-loglevel", "error",    "-y"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return RunProgram(command);
}

// Up to `count` frames of the movie's video, decoded; empty when it does not open.
std::vector<AVFrame*> DecodedFrames(const std::filesystem::path& movie, int count) {
    std::vector<AVFrame*> frames;
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, movie.c_str(), nullptr, nullptr) < 0) {
        return frames;
    }
    const AVCodec* decoder = nullptr;
    const int stream = avformat_find_stream_info(format, nullptr) >= 0
                           ? av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0)
                           : -1;
    AVCodecContext* codec = stream >= 0 ? avcodec_alloc_context3(decoder) : nullptr;
    if (codec != nullptr &&
        avcodec_parameters_to_context(codec, format->streams[stream]->codecpar) >= 0 &&
        avcodec_open2(codec, decoder, nullptr) >= 0) {
        AVPacket* packet = av_packet_alloc();
        AVFrame* frame = av_frame_alloc();
        bool draining = false;
        while (static_cast<int>(frames.size()) < count) {
            if (avcodec_receive_frame(codec, frame) == 0) {
                frames.push_back(av_frame_clone(frame));
                av_frame_unref(frame);
                continue;
            }
            if (draining) {
                break;
            }
            if (av_read_frame(format, packet) < 0) {
                avcodec_send_packet(codec, nullptr);
                draining = true;
                continue;
            }
            if (packet->stream_index == stream) {
                avcodec_send_packet(codec, packet);
            }
            av_packet_unref(packet);
        }
        av_frame_free(&frame);
        av_packet_free(&packet);
    }
    avcodec_free_context(&codec);
    avformat_close_input(&format);
    return frames;
}

// Milliseconds per frame of the conversion the program made before: libswscale's defaults,
// which take every movie for BT.601 limited range.
double PlainConversionMs(const std::vector<AVFrame*>& frames, int runs) {
    double best = 1e9;
    SwsContext* scaler = nullptr;
    for (int run = 0; run < runs; ++run) {
        const Clock::time_point start = Clock::now();
        for (const AVFrame* frame : frames) {
            scaler = sws_getCachedContext(scaler, frame->width, frame->height,
                                          static_cast<AVPixelFormat>(frame->format), frame->width,
                                          frame->height, AV_PIX_FMT_BGR24, SWS_BICUBIC, nullptr,
                                          nullptr, nullptr);
            cv::Mat converted(frame->height + 1, frame->width, CV_8UC3);
            uint8_t* planes[4] = {converted.data, nullptr, nullptr, nullptr};
            int strides[4] = {static_cast<int>(converted.step[0]), 0, 0, 0};
            sws_scale(scaler, frame->data, frame->linesize, 0, frame->height, planes, strides);
        }
        best = std::min(best, SecondsSince(start) * 1000.0 / frames.size());
    }
    sws_freeContext(scaler);
    return best;
}

double ConversionMs(const std::vector<AVFrame*>& frames, int runs) {
    double best = 1e9;
    PictureConversion conversion;
    for (int run = 0; run < runs; ++run) {
        const Clock::time_point start = Clock::now();
        for (const AVFrame* frame : frames) {
            cv::Mat picture;
            conversion.Convert(*frame, frame->width, frame->height, picture);
        }
        best = std::min(best, SecondsSince(start) * 1000.0 / frames.size());
    }
    return best;
}

void Free(std::vector<AVFrame*>& frames) {
    for (AVFrame*& frame : frames) {
        av_frame_free(&frame);
    }
    frames.clear();
}

}  // namespace

bool PrintColourFigures(const std::filesystem::path& folder, int runs) {
    const std::filesystem::path sdr = folder / "colour_sdr_1080p.mkv";
    const std::filesystem::path hdr = folder / "colour_pq_1080p.mkv";
    // A movie left empty by an earlier run that failed is made again.
    const auto missing = [](const std::filesystem::path& movie) {
        std::error_code error;
        return std::filesystem::file_size(movie, error) == 0 || error;
    };
    if (missing(sdr) && !Ffmpeg({"-f",
                                 "lavfi",
                                 "-i",
                                 "testsrc2=s=1920x1080:r=30",
                                 "-frames:v",
                                 std::to_string(kSdrFrames),
                                 "-pix_fmt",
                                 "yuv420p",
                                 "-c:v",
                                 "libx264",
                                 "-preset",
                                 "veryfast",
                                 "-colorspace",
                                 "bt709",
                                 "-color_primaries",
                                 "bt709",
                                 "-color_trc",
                                 "bt709",
                                 "-color_range",
                                 "tv",
                                 sdr.string()})) {
        return false;
    }
    if (missing(hdr) &&
        !Ffmpeg({"-f",
                 "lavfi",
                 "-i",
                 "testsrc2=s=1920x1080:r=30",
                 "-frames:v",
                 std::to_string(kHdrFrames),
                 "-vf",
                 "format=rgb24,zscale=pin=709:tin=709:rin=full:p=709:t=linear:npl=400,"
                 "format=gbrpf32le,"
                 "zscale=p=2020:t=smpte2084:m=2020_ncl:r=limited:npl=100,format=yuv420p10le",
                 "-c:v",
                 "libx265",
                 "-preset",
                 "ultrafast",
                 "-x265-params",
                 "log-level=error",
                 "-colorspace",
                 "bt2020nc",
                 "-color_primaries",
                 "bt2020",
                 "-color_trc",
                 "smpte2084",
                 "-color_range",
                 "tv",
                 hdr.string()})) {
        return false;
    }

    std::vector<AVFrame*> frames = DecodedFrames(sdr, kSdrFrames);
    if (frames.empty()) {
        return false;
    }
    const double plain = PlainConversionMs(frames, runs);
    const double managed = ConversionMs(frames, runs);
    Free(frames);
    Print("colour_sdr_1080p_plain_conversion_ms", plain);
    Print("colour_sdr_1080p_conversion_ms", managed);
    Print("colour_sdr_conversion_over_plain", managed / plain);

    frames = DecodedFrames(hdr, 30);
    if (frames.empty()) {
        return false;
    }
    Print("colour_hdr_1080p_conversion_ms", ConversionMs(frames, runs));
    Free(frames);

    // The whole export at every frame, JPEG at the same quality, against ffmpeg's chain.
    const std::filesystem::path ours = folder / "colour_hdr_ours";
    const std::filesystem::path theirs = folder / "colour_hdr_ffmpeg";
    std::filesystem::create_directories(theirs);
    double bestOurs = 1e9;
    double bestTheirs = 1e9;
    for (int run = 0; run < runs; ++run) {
        std::filesystem::remove_all(ours);
        Clock::time_point start = Clock::now();
        if (!RunProgram({STILLPICK_EXECUTABLE, "--export", "--every", "1", "--format", "jpg",
                         "--quiet", "--out", ours.string(), hdr.string()})) {
            return false;
        }
        bestOurs = std::min(bestOurs, SecondsSince(start));
        start = Clock::now();
        if (!Ffmpeg({"-i", hdr.string(), "-vf",
                     "zscale=t=linear:npl=100,format=gbrpf32le,zscale=p=bt709,tonemap=tonemap=" +
                         std::string(ToneMapName(kDefaultToneMap)) +
                         ",zscale=t=bt709:r=full,format=gbrp",
                     "-q:v", "2", (theirs / "%06d.jpg").string()})) {
            return false;
        }
        bestTheirs = std::min(bestTheirs, SecondsSince(start));
    }
    Print("colour_hdr_1080p_export_fps", kHdrFrames / bestOurs);
    Print("colour_hdr_1080p_ffmpeg_fps", kHdrFrames / bestTheirs);
    Print("colour_hdr_export_over_ffmpeg", bestTheirs / bestOurs);
    Print("colour_cores", UsableCores());
    return true;
}

}  // namespace bench
