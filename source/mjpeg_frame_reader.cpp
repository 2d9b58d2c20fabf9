// Reading MJPEG in AVI: FFmpeg's AVI demuxer for the packets, TurboJPEG for the pictures.
#include "source/mjpeg_frame_reader.h"

#include <turbojpeg.h>

#include <algorithm>
#include <climits>

extern "C" {
#include <libavformat/avformat.h>
}

#include "source/demuxer.h"
#include "source/stated_frame_count.h"

namespace {

std::shared_ptr<void> NewDecompressor() {
    tjhandle handle = tjInitDecompress();
    if (!handle) {
        return nullptr;
    }
    return std::shared_ptr<void>(handle, [](void* opened) { tjDestroy(opened); });
}

// The picture of one JPEG packet, of the given size, as 8-bit blue-green-red; empty when it
// does not decode to that size.
cv::Mat DecodeJpeg(void* decompressor, const AVPacket& packet, int width, int height) {
    int jpegWidth = 0;
    int jpegHeight = 0;
    int subsampling = 0;
    int colourspace = 0;
    if (packet.size <= 0 ||
        tjDecompressHeader3(decompressor, packet.data, static_cast<unsigned long>(packet.size),
                            &jpegWidth, &jpegHeight, &subsampling, &colourspace) != 0 ||
        jpegWidth != width || jpegHeight != height) {
        return {};
    }
    cv::Mat picture(height, width, CV_8UC3);
    // The accurate transform and smooth chroma, as libjpeg decodes by default.
    if (tjDecompress2(decompressor, packet.data, static_cast<unsigned long>(packet.size),
                      picture.data, width, static_cast<int>(picture.step), height, TJPF_BGR,
                      0) != 0) {
        return {};
    }
    return picture;
}

double StatedFps(const AVStream& stream) {
    // The AVI's own scale and rate: one packet of the stream per tick.
    const double fps = stream.time_base.num > 0 ? av_q2d(av_inv_q(stream.time_base)) : 0.0;
    return fps > 0.0 && fps < 1e6 ? fps : 0.0;
}

int StatedFrameCount(const AVStream& stream) {
    const long long stated =
        stream.nb_frames > 0 ? stream.nb_frames : avformat_index_get_entries_count(&stream);
    return ClampedRound(static_cast<double>(stated), 0, kMaxStatedFrames);
}

}  // namespace

// Only FFmpeg's AVI demuxer is asked, and only the local file: the demuxer's own checks turned the
// movie away, and no guess from its content could be trusted.
std::unique_ptr<MjpegFrameReader> MjpegFrameReader::Open(const std::string& path) {
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    AVFormatContext* opening = nullptr;
    const int opened = avformat_open_input(&opening, ("file:" + path).c_str(),
                                           av_find_input_format("avi"), &options);
    av_dict_free(&options);
    if (opened < 0) {
        return nullptr;
    }
    FfmpegPtr<AVFormatContext> format(opening);
    const int stream = av_find_best_stream(format.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (stream < 0 || format->streams[stream]->codecpar->codec_id != AV_CODEC_ID_MJPEG) {
        return nullptr;
    }
    const AVCodecParameters& parameters = *format->streams[stream]->codecpar;
    if (parameters.width <= 0 || parameters.height <= 0 || parameters.width > Demuxer::kMaxEdge ||
        parameters.height > Demuxer::kMaxEdge ||
        static_cast<long long>(parameters.width) * parameters.height > Demuxer::kMaxPixels) {
        return nullptr;
    }
    std::unique_ptr<MjpegFrameReader> reader(new MjpegFrameReader(std::move(format), stream));
    if (!reader->m_packet || !reader->m_decompressor || reader->Grab(0) != ReadOutcome::Frame) {
        return nullptr;
    }
    cv::Mat first;
    if (reader->Retrieve(first) != ReadOutcome::Frame) {
        return nullptr;
    }
    // The first grab after opening reads the first frame again.
    reader->m_next = -1;
    return reader;
}

MjpegFrameReader::MjpegFrameReader(FfmpegPtr<AVFormatContext> format, int stream)
    : m_format(std::move(format)),
      m_packet(av_packet_alloc()),
      m_stream(stream),
      m_decompressor(NewDecompressor()),
      m_fps(StatedFps(*m_format->streams[stream])),
      m_width(m_format->streams[stream]->codecpar->width),
      m_height(m_format->streams[stream]->codecpar->height),
      m_statedFrameCount(StatedFrameCount(*m_format->streams[stream])),
      m_times(m_fps > 0.0 && m_statedFrameCount > 0
                  ? std::make_shared<const FrameTimes>(
                        ConstantRateFrameTimes(m_statedFrameCount, m_fps))
                  : nullptr) {}

bool MjpegFrameReader::ReadPacket() {
    av_packet_unref(m_packet.get());
    while (av_read_frame(m_format.get(), m_packet.get()) >= 0) {
        if (m_packet->stream_index == m_stream) {
            return true;
        }
        av_packet_unref(m_packet.get());
    }
    return false;
}

ReadOutcome MjpegFrameReader::Grab(int index) {
    // No frame past the stated count, which is all this reader knows of the movie.
    if (index < 0 || index >= m_statedFrameCount) {
        m_next = -1;
        av_packet_unref(m_packet.get());
        return ReadOutcome::Ended;
    }
    if (index != m_next) {
        // The AVI's ticks are its frames: the index entry of the frame, or the one before it.
        if (av_seek_frame(m_format.get(), m_stream, index, AVSEEK_FLAG_BACKWARD | AVSEEK_FLAG_ANY) <
            0) {
            m_next = -1;
            return ReadOutcome::Ended;
        }
        m_next = -1;
    }
    for (;;) {
        if (!ReadPacket()) {
            m_next = -1;
            return ReadOutcome::Ended;
        }
        const int64_t tick = m_packet->pts != AV_NOPTS_VALUE ? m_packet->pts : m_packet->dts;
        // Read on from the first packet after a seek: its tick places it.
        const int at = m_next >= 0 || tick == AV_NOPTS_VALUE
                           ? (m_next >= 0 ? m_next : index)
                           : static_cast<int>(std::clamp<int64_t>(tick, -1, INT_MAX));
        if (at > index) {
            // The index had no entry at or before the frame: it cannot be found.
            m_next = -1;
            av_packet_unref(m_packet.get());
            return ReadOutcome::Ended;
        }
        m_next = at + 1;
        if (at == index) {
            return ReadOutcome::Frame;
        }
    }
}

ReadOutcome MjpegFrameReader::Retrieve(cv::Mat& picture) {
    picture =
        m_packet->data ? DecodeJpeg(m_decompressor.get(), *m_packet, m_width, m_height) : cv::Mat();
    return picture.empty() ? ReadOutcome::Undecodable : ReadOutcome::Frame;
}
