// FFmpeg demuxing, decoding and colour conversion of one video stream.
#include "source/movie_decoder.h"

#include <algorithm>
#include <cmath>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "frame/grey_copy.h"
#include "source/decoder_threads.h"
#include "source/dropped_units.h"
#include "source/ffmpeg_compat.h"
#include "source/ffmpeg_log.h"
#include "source/picture_conversion.h"
#include "source/stated_frame_count.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavcodec/codec_desc.h>
#include <libavformat/avformat.h>
#include <libavutil/cpu.h>
#include <libavutil/display.h>
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
}

namespace {

// Clockwise degrees a player turns the picture, from the stream's display matrix.
int RotationOf(const AVStream* stream) {
    const ffmpeg_compat::SideData matrix =
        ffmpeg_compat::StreamSideData(*stream, AV_PKT_DATA_DISPLAYMATRIX);
    if (matrix.data == nullptr || matrix.size < 9 * sizeof(int32_t)) {
        return 0;
    }
    const double angle = -av_display_rotation_get(reinterpret_cast<const int32_t*>(matrix.data));
    if (std::isnan(angle)) {
        return 0;
    }
    const int quarter = static_cast<int>(std::lround(angle / 90.0));
    return ((quarter % 4) + 4) % 4 * 90;
}

bool IsIntraOnly(AVCodecID codec) {
    const AVCodecDescriptor* descriptor = avcodec_descriptor_get(codec);
    return descriptor != nullptr && (descriptor->props & AV_CODEC_PROP_INTRA_ONLY) != 0;
}

// A JPEG picture starts with its start-of-image marker; a packet without it lost its tables.
bool LacksPictureStart(AVCodecID codec, const AVPacket* packet) {
    return codec == AV_CODEC_ID_MJPEG &&
           (packet->size < 2 || packet->data[0] != 0xff || packet->data[1] != 0xd8);
}

double ToDouble(AVRational value) {
    return value.den == 0 ? 0.0 : av_q2d(value);
}

// Pixels wider or narrower than this are taken for damaged metadata, and shown square.
constexpr double kWidestPixel = 4.0;
// A side that a display shape may reach: a larger one would be metadata gone wrong.
constexpr int kLongestDisplaySide = 16384;

// The shape of a pixel, width over height; 1 where the movie does not say or says nonsense.
double PixelShape(AVRational sampleAspect) {
    if (sampleAspect.num <= 0 || sampleAspect.den <= 0) {
        return 1.0;
    }
    const double shape = av_q2d(sampleAspect);
    return shape >= 1.0 / kWidestPixel && shape <= kWidestPixel ? shape : 1.0;
}

// A stored picture of `width` × `height` pixels of `shape`, in square pixels: wide pixels widen
// it, narrow ones make it taller, so that no stored pixel is lost.
void DisplaySize(int width, int height, double shape, int& displayWidth, int& displayHeight) {
    displayWidth = width;
    displayHeight = height;
    if (shape > 1.0) {
        displayWidth = static_cast<int>(std::lround(width * shape));
    } else if (shape < 1.0) {
        displayHeight = static_cast<int>(std::lround(height / shape));
    }
    if (displayWidth > kLongestDisplaySide || displayHeight > kLongestDisplaySide) {
        displayWidth = width;
        displayHeight = height;
    }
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
    if (IsDolbyVisionOnly(*stream)) {
        Close();
        return Demuxer::Result::DolbyVisionOnly;
    }
    m_movie.intraOnly = IsIntraOnly(stream->codecpar->codec_id);
    if (!OpenCodec()) {
        Close();
        return Demuxer::Result::NoVideo;
    }
    m_pictures.SetJpeg(IsJpegCodec(stream->codecpar->codec_id));
    m_frame.reset(av_frame_alloc());
    m_packet.reset(av_packet_alloc());
    if (m_frame == nullptr || m_packet == nullptr) {
        Close();
        return Demuxer::Result::NoVideo;
    }
    m_movie.packetIndex = PacketIndex::Of(path, m_demuxer.Format(), stream);
    if (m_movie.packetIndex) {
        m_movie.packetIndex->CorrectDemuxer(m_demuxer.Stream());
    }
    m_movie.rotation = RotationOf(stream);
    m_movie.tickSeconds = ToDouble(stream->time_base);
    double fps = ToDouble(stream->avg_frame_rate);
    if (!(fps > 0.0 && std::isfinite(fps))) {
        fps = ToDouble(stream->r_frame_rate);
    }
    m_movie.fps = fps > 0.0 && std::isfinite(fps) ? fps : 0.0;
    double seconds = 0.0;
    if (stream->duration != AV_NOPTS_VALUE) {
        seconds = static_cast<double>(stream->duration) * ToDouble(stream->time_base);
    } else if (m_demuxer.Format()->duration != AV_NOPTS_VALUE) {
        seconds = static_cast<double>(m_demuxer.Format()->duration) / AV_TIME_BASE;
    }
    m_movie.statedFrameCount = ::StatedFrameCount(stream->nb_frames, seconds, m_movie.fps);
    return Demuxer::Result::Opened;
}

bool MovieDecoder::OpenCodec() {
    m_codec.reset();
    m_renewCodec = false;
    const AVStream* stream = m_demuxer.Stream();
    m_codec.reset(avcodec_alloc_context3(m_demuxer.Decoder()));
    if (m_codec == nullptr || avcodec_parameters_to_context(m_codec.get(), stream->codecpar) < 0) {
        return false;
    }
    m_codec->pkt_timebase = stream->time_base;
    // FFmpeg's own checks first: a checksum the stream carries (HEVC's MD5 of each decoded
    // picture, FFV1's slices, PNG's chunks) is verified, a mismatch logged as an error of that
    // picture, and units that break the bitstream's rules or overrun their buffers are errors too.
    m_codec->err_recognition = AV_EF_CRCCHECK | AV_EF_BITSTREAM | AV_EF_BUFFER | AV_EF_CAREFUL;
    if (m_keyframesOnly) {
        m_codec->skip_frame = AVDISCARD_NONKEY;
    }
    // Errors the decoder logs, on its own threads too, tell of damage it conceals.
    CountLoggedErrors(this, &m_damage);
    m_codec->opaque = this;
    ffmpeg_compat::CarryPacketPositions(*m_codec);
    // Frame threads decode several frames at once; around damage what they make of a frame
    // depends on their timing, so a movie found damaged is decoded a frame at a time (slices on
    // threads), the same way on every path.
    // FFmpeg counts the cores this process may run on (its affinity), not the machine's.
    const int cores = av_cpu_count();
    m_codec->thread_count = DecoderThreadCount(
        stream->codecpar->width, stream->codecpar->height,
        static_cast<unsigned>(m_threadLimit > 0 ? std::min(m_threadLimit, cores) : cores));
    m_codec->thread_type = m_damage > 0 ? FF_THREAD_SLICE : FF_THREAD_FRAME | FF_THREAD_SLICE;
    if (m_codec->thread_count > 1) {
        m_threadSpread.NoteThreadsBefore();
    }
    const bool opened = avcodec_open2(m_codec.get(), m_demuxer.Decoder(), nullptr) >= 0;
    if (m_codec->thread_count > 1) {
        m_threadSpread.SpreadNewThreads();
    }
    return opened;
}

void MovieDecoder::Close() {
    // Its threads end with it: from here on nothing counts damage for this decoder.
    m_codec.reset();
    StopCountingLoggedErrors(this);
    m_frame.reset();
    m_packet.reset();
    m_demuxer.Close();
    // The next opening is a session of its own, with nothing of this one's.
    m_movie = {};
    m_reading = {};
    m_damage = 0;
}

bool MovieDecoder::SkipUnreferencedUntil(int64_t timestamp) {
    // Keyframes alone leave out more.
    if (m_codec == nullptr || timestamp == INT64_MIN || m_keyframesOnly) {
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
    m_reading.skipUntil = timestamp;
    // Frame threads take the setting along with each packet sent.
    m_codec->skip_frame = AVDISCARD_NONREF;
    return true;
}

void MovieDecoder::StopSkipping() {
    m_reading.skipUntil = INT64_MIN;
    if (m_codec != nullptr) {
        m_codec->skip_frame = m_keyframesOnly ? AVDISCARD_NONKEY : AVDISCARD_DEFAULT;
    }
}

void MovieDecoder::DecodeKeyframesOnly(bool only) {
    if (only == m_keyframesOnly) {
        return;
    }
    m_keyframesOnly = only;
    m_reading.skipUntil = INT64_MIN;
    if (m_codec != nullptr) {
        // Frame threads take the setting along with each packet sent.
        m_codec->skip_frame = only ? AVDISCARD_NONKEY : AVDISCARD_DEFAULT;
    }
}

bool MovieDecoder::CanDecodeKeyframesOnly() const {
    const AVStream* stream = m_demuxer.Stream();
    if (m_codec == nullptr || stream == nullptr || IsRawStream()) {
        return false;
    }
    switch (m_codec->codec_id) {
        case AV_CODEC_ID_H264:
            return stream->codecpar->field_order == AV_FIELD_PROGRESSIVE;
        case AV_CODEC_ID_HEVC:
        case AV_CODEC_ID_MPEG1VIDEO:
        case AV_CODEC_ID_MPEG2VIDEO:
        case AV_CODEC_ID_MPEG4:
        case AV_CODEC_ID_VP8:
        case AV_CODEC_ID_VP9:
        case AV_CODEC_ID_AV1:
            return true;
        default:
            return false;
    }
}

int MovieDecoder::FramesInFlight() const {
    return m_codec != nullptr && (m_codec->active_thread_type & FF_THREAD_FRAME) != 0
               ? m_codec->thread_count
               : 0;
}

int MovieDecoder::InterruptRequested(void* decoder) {
    return static_cast<const MovieDecoder*>(decoder)->Interrupted() ? 1 : 0;
}

int MovieDecoder::Width() const {
    return m_movie.rotation % 180 == 0 ? m_movie.displayWidth : m_movie.displayHeight;
}

int MovieDecoder::Height() const {
    return m_movie.rotation % 180 == 0 ? m_movie.displayHeight : m_movie.displayWidth;
}

bool MovieDecoder::FrameHasMovieSize() const {
    return m_reading.hasFrame && m_frame->width == m_movie.storedWidth &&
           m_frame->height == m_movie.storedHeight;
}

bool MovieDecoder::ReadPacket() {
    AVPacket* packet = m_packet.get();
    for (;;) {
        const int result = av_read_frame(m_demuxer.Format(), packet);
        if (result == AVERROR(EAGAIN) && !Interrupted()) {
            continue;
        }
        if (result < 0) {
            return false;
        }
        const bool ours = packet->stream_index == m_demuxer.StreamIndex();
        if (ours && m_reading.waitForPosition >= 0 && packet->pos >= m_reading.waitForPosition) {
            m_reading.waitForPosition = -1;
        }
        // Keyframes alone: the other packets never reach the decoder, whose threads then each
        // take a keyframe.
        if (ours && m_reading.waitForPosition < 0 &&
            ((!m_reading.waitForKeyframe && !m_keyframesOnly) ||
             (packet->flags & AV_PKT_FLAG_KEY)) &&
            Identified()) {
            m_reading.waitForKeyframe = false;
            if (m_reading.packetsRead >= 0) {
                // More than any decoder holds back before a frame comes out.
                constexpr size_t kNumbersKept = 64;
                m_reading.packetNumbers.emplace_back(packet->pos, m_reading.packetsRead++);
                if (m_reading.packetNumbers.size() > kNumbersKept) {
                    m_reading.packetNumbers.pop_front();
                }
            }
            if (SkippingUnreferenced() &&
                (packet->pts == AV_NOPTS_VALUE || packet->pts >= m_reading.skipUntil)) {
                StopSkipping();
            }
            return true;
        }
        av_packet_unref(packet);
    }
}

bool MovieDecoder::Identified() {
    if (!m_movie.packetIndex) {
        return true;
    }
    const std::optional<int64_t> timestamp =
        m_movie.packetIndex->Identify(m_packet->pos, m_packet->size);
    if (!timestamp) {
        ++m_damage;  // bytes the demuxer took for a packet after damage
        return false;
    }
    m_packet->pts = *timestamp;
    m_packet->dts = *timestamp;
    return true;
}

bool MovieDecoder::DecodeNext() {
    m_reading.hasFrame = false;
    if (m_codec == nullptr) {
        return false;
    }
    AVFrame* frame = m_frame.get();
    AVPacket* packet = m_packet.get();
    // A damaged packet is passed over, as a player does; the bound ends a stream of nothing else.
    int failures = 0;
    while (failures < 1000 && !Interrupted()) {
        const int received = avcodec_receive_frame(m_codec.get(), frame);
        if (received == 0) {
            m_reading.hasFrame = true;
            m_lastDecoderWork = std::chrono::steady_clock::now();
            m_threadSpread.Release();
            // An intra-only frame comes out of the packet just sent: the errors logged since
            // then are its own.
            m_reading.frameLoggedDamage =
                m_movie.intraOnly && m_damage != m_movie.damageBeforePacket;
            if (m_movie.storedWidth == 0) {
                m_movie.storedWidth = frame->width;
                m_movie.storedHeight = frame->height;
                // The container's word first, then the codec's: as a player decides.
                m_movie.pixelShape = PixelShape(
                    av_guess_sample_aspect_ratio(m_demuxer.Format(), m_demuxer.Stream(), frame));
                DisplaySize(m_movie.storedWidth, m_movie.storedHeight, m_movie.pixelShape,
                            m_movie.displayWidth, m_movie.displayHeight);
            }
            return true;
        }
        if (received == AVERROR_EOF) {
            // Given out every frame before a keyframe held back: on from it afresh.
            if (m_reading.heldKeyframe != nullptr && !m_reading.draining) {
                if (!RestartAtKeyframe()) {
                    return false;
                }
                continue;
            }
            return false;
        }
        if (received != AVERROR(EAGAIN)) {
            ++failures;
            ++m_damage;
            continue;
        }
        if (m_reading.draining) {
            return false;
        }
        if (!ReadPacket()) {
            if (Interrupted()) {
                return false;  // the stream is not at its end: the caller seeks or reopens
            }
            m_reading.draining = true;
            avcodec_send_packet(m_codec.get(), nullptr);
            continue;
        }
        if (LacksPictureStart(m_codec->codec_id, packet)) {
            av_packet_unref(packet);
            ++m_damage;
            continue;
        }
        const bool key = (packet->flags & AV_PKT_FLAG_KEY) != 0;
        if (!key && m_reading.leadingBefore != INT64_MIN && packet->pts != AV_NOPTS_VALUE &&
            packet->pts < m_reading.leadingBefore) {
            // Shown before the keyframe that decoding started from afresh, it refers to frames
            // before that keyframe, which the decoder does not have.
            av_packet_unref(packet);
            continue;
        }
        if (key) {
            m_reading.leadingBefore =
                m_reading.freshStart && packet->pts != AV_NOPTS_VALUE ? packet->pts : INT64_MIN;
            m_reading.freshStart = false;
        }
        if (key && !m_movie.intraOnly && m_damage != m_reading.freshDamage && HoldKeyframe()) {
            // Damage met since the decoder last started afresh may live on in what it keeps
            // (references, parameter sets): the frames it holds come out first, and the keyframe
            // goes to a decoder of its own, as after a jump to it.
            avcodec_send_packet(m_codec.get(), nullptr);
            continue;
        }
        if (!SendPacket()) {
            ++failures;
        }
    }
    return false;
}

bool MovieDecoder::SendPacket() {
    // A unit that the decoder would drop whole, with an error in its log, goes before: the
    // picture loses nothing by it, and the movie is not taken for damaged.
    RemoveDroppedUnits(m_packet.get(), UnitFraming(m_demuxer.Stream()->codecpar));
    m_movie.damageBeforePacket = m_damage;
    // A packet read in part as the file ends: the file is cut off there. (Elsewhere, damage in
    // the middle of a stream, the decoder may make the packets around it depend on it.)
    AVIOContext* file = m_demuxer.Format()->pb;
    if ((m_packet->flags & AV_PKT_FLAG_CORRUPT) && m_reading.cutPosition < 0 &&
        m_packet->pos >= 0 && file != nullptr && avio_feof(file)) {
        m_reading.cutPosition = m_packet->pos;
        m_reading.damageBeforeCut = m_movie.damageBeforePacket;
    }
    if (m_packet->flags & AV_PKT_FLAG_KEY) {
        m_movie.damageBeforeKeyPacket = m_movie.damageBeforePacket;
    }
    ffmpeg_compat::MarkPacketPosition(*m_packet);
    const int sent = avcodec_send_packet(m_codec.get(), m_packet.get());
    av_packet_unref(m_packet.get());
    m_lastDecoderWork = std::chrono::steady_clock::now();
    if (sent < 0 && sent != AVERROR(EAGAIN)) {
        ++m_damage;
        return false;
    }
    return true;
}

bool MovieDecoder::HoldKeyframe() {
    m_reading.heldKeyframe.reset(av_packet_alloc());
    if (m_reading.heldKeyframe == nullptr) {
        return false;  // decoded by the decoder as it is
    }
    av_packet_move_ref(m_reading.heldKeyframe.get(), m_packet.get());
    return true;
}

bool MovieDecoder::RenewRestedThreadsAtNextJump() {
    m_renewCodec = m_codec != nullptr && m_codec->thread_count > 1 &&
                   std::chrono::steady_clock::now() - m_lastDecoderWork >= kThreadsRested;
    return m_renewCodec;
}

bool MovieDecoder::RestartAtKeyframe() {
    const bool skipping = SkippingUnreferenced();
    const FfmpegPtr<AVPacket> keyframe = std::move(m_reading.heldKeyframe);
    if (!OpenCodec()) {
        m_codec.reset();
        return false;
    }
    if (skipping) {
        m_codec->skip_frame = AVDISCARD_NONREF;
    }
    m_reading.freshDamage = m_damage;
    av_packet_move_ref(m_packet.get(), keyframe.get());
    m_reading.leadingBefore = m_packet->pts != AV_NOPTS_VALUE ? m_packet->pts : INT64_MIN;
    SendPacket();
    return true;
}

std::optional<int> MovieDecoder::KeyframePacketNumber() const {
    const int64_t position = PacketPosition();
    if (!FrameIsKeyframe() || position < 0) {
        return std::nullopt;
    }
    for (const auto& [place, number] : m_reading.packetNumbers) {
        if (place == position) {
            return number;
        }
    }
    return std::nullopt;
}

int MovieDecoder::DamageBeforeFrame() const {
    // The packets come from the file in the order of their places.
    const int64_t position = PacketPosition();
    if (m_reading.cutPosition >= 0 && position >= 0 && position < m_reading.cutPosition) {
        return std::min<int>(m_damage, m_reading.damageBeforeCut);
    }
    return m_damage;
}

bool MovieDecoder::FrameDamaged() const {
    return m_reading.hasFrame && (m_reading.frameLoggedDamage || m_frame->decode_error_flags != 0 ||
                                  (m_frame->flags & AV_FRAME_FLAG_CORRUPT) != 0);
}

bool MovieDecoder::FrameIsKeyframe() const {
    return m_reading.hasFrame && ffmpeg_compat::IsKeyframe(*m_frame);
}

int64_t MovieDecoder::Timestamp() const {
    if (!m_reading.hasFrame) {
        return INT64_MIN;
    }
    if (m_frame->pts != AV_NOPTS_VALUE) {
        return m_frame->pts;
    }
    return m_frame->best_effort_timestamp == AV_NOPTS_VALUE ? INT64_MIN
                                                            : m_frame->best_effort_timestamp;
}

int64_t MovieDecoder::PacketPosition() const {
    const int64_t position =
        m_reading.hasFrame ? ffmpeg_compat::PacketPosition(*m_frame) : int64_t{-1};
    return position >= 0 ? position : -1;
}

bool MovieDecoder::Convert(cv::Mat& picture, cv::Size size) {
    picture.release();
    return m_reading.hasFrame && ConvertFrame(*m_frame, picture, size);
}

FfmpegPtr<AVFrame> MovieDecoder::CurrentFrame() const {
    return FfmpegPtr<AVFrame>(m_reading.hasFrame ? av_frame_clone(m_frame.get()) : nullptr);
}

bool MovieDecoder::ConvertFrame(const AVFrame& frame, cv::Mat& picture, cv::Size size) {
    picture.release();
    if (frame.width <= 0 || frame.height <= 0) {
        return false;
    }
    // Pixels that are not square are made square here, in the one conversion that every
    // picture passes: the preview, the single frame and the exports show the display shape.
    int displayWidth = 0;
    int displayHeight = 0;
    DisplaySize(frame.width, frame.height, m_movie.pixelShape, displayWidth, displayHeight);
    // The size asked for is upright: turned back to the stored picture's.
    if (m_movie.rotation % 180 != 0) {
        size = cv::Size(size.height, size.width);
    }
    const bool ownSize = size.width <= 0 || size.height <= 0 ||
                         (size.width == displayWidth && size.height == displayHeight);
    const int width = ownSize ? displayWidth : size.width;
    const int height = ownSize ? displayHeight : size.height;
    cv::Mat converted;
    const bool made = ownSize ? m_pictures.Convert(frame, width, height, converted)
                              : m_pictures.ConvertForDisplay(frame, width, height, converted);
    if (!made) {
        return false;
    }
    switch (m_movie.rotation) {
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
            break;
    }
    return true;
}

ColourDescription MovieDecoder::Colours() const {
    if (m_reading.hasFrame) {
        return DescribeColours(*m_frame, IsJpegCodec(m_codec->codec_id));
    }
    const AVStream* stream = m_demuxer.Stream();
    return stream != nullptr ? DescribeColours(*stream->codecpar) : ColourDescription{};
}

bool MovieDecoder::ConvertGrey(cv::Mat& grey, cv::Size size) const {
    return m_reading.hasFrame && GreyOfFrame(*m_frame, m_movie.rotation, grey, size);
}

bool MovieDecoder::HasLumaPlane(const AVFrame& frame) {
    if (frame.width <= 0 || frame.height <= 0) {
        return false;
    }
    const AVPixFmtDescriptor* format =
        av_pix_fmt_desc_get(static_cast<AVPixelFormat>(frame.format));
    // Planar or semi-planar YUV (and plain grey) of 8 bits: the first plane is the luma, one byte
    // a pixel.
    return format != nullptr &&
           !(format->flags & (AV_PIX_FMT_FLAG_RGB | AV_PIX_FMT_FLAG_PAL | AV_PIX_FMT_FLAG_HWACCEL |
                              AV_PIX_FMT_FLAG_BITSTREAM)) &&
           format->nb_components >= 1 && format->comp[0].plane == 0 && format->comp[0].depth == 8 &&
           format->comp[0].step == 1 && format->comp[0].offset == 0 && frame.data[0] != nullptr &&
           frame.linesize[0] > 0;
}

bool MovieDecoder::GreyOfFrame(const AVFrame& frame, int rotation, cv::Mat& grey, cv::Size size) {
    if (!HasLumaPlane(frame)) {
        return false;
    }
    const cv::Mat luma(frame.height, frame.width, CV_8UC1, frame.data[0],
                       static_cast<std::size_t>(frame.linesize[0]));
    if (rotation == 90 || rotation == 270) {
        cv::Mat stored;
        ShrinkToGrey(luma, cv::Size(size.height, size.width), stored);
        cv::rotate(stored, grey,
                   rotation == 90 ? cv::ROTATE_90_CLOCKWISE : cv::ROTATE_90_COUNTERCLOCKWISE);
    } else {
        ShrinkToGrey(luma, size, grey);
        if (rotation == 180) {
            cv::rotate(grey, grey, cv::ROTATE_180);
        }
    }
    return true;
}

bool MovieDecoder::SeekToKeyframe(int64_t timestamp, int64_t position, int64_t leadIn) {
    if (m_codec == nullptr) {
        return false;
    }
    AVFormatContext* format = m_demuxer.Format();
    const int stream = m_demuxer.StreamIndex();
    const bool byPosition = position >= 0 && m_demuxer.SeeksByPosition();
    // Read from a byte position, the first container packet may begin inside a picture: the
    // parser takes that picture's tail for a frame and gives it the container packet's
    // timestamp, which belongs to the next picture. The timestamps FFmpeg derives for pictures
    // without one of their own (from the last timestamp and the last reference picture's) are
    // then wrong up to the next container packet that carries one, and past the next reference
    // picture. Read from `leadIn`, those come before the keyframe, as in a reading from the
    // start.
    const bool leadingIn = byPosition && leadIn >= 0 && leadIn < position;
    const bool sought =
        byPosition
            ? av_seek_frame(format, -1, leadingIn ? leadIn : position, AVSEEK_FLAG_BYTE) >= 0
            : av_seek_frame(format, stream, timestamp, AVSEEK_FLAG_BACKWARD) >= 0 ||
                  avformat_seek_file(format, stream, INT64_MIN, timestamp, timestamp, 0) >= 0;
    StopSkipping();
    if (sought && (m_damage > 0 || m_renewCodec)) {
        m_renewCodec = false;
        // Damage was met: what the decoder keeps across a flush (parameter sets, and what it made
        // of damaged ones) would make the frames after the keyframe depend on where it read
        // before. A decoder of its own decodes them as any jump here does, and a frame at a time
        // from here on (see OpenCodec). Or new threads were asked for.
        if (!OpenCodec()) {
            m_codec.reset();
        }
    } else if (sought) {
        avcodec_flush_buffers(m_codec.get());
    }
    // Decoding starts afresh at the keyframe; the packets' numbers are not known from here on.
    m_reading = Reading::AfterJump(leadingIn ? position : -1, m_damage);
    return sought && m_codec != nullptr;
}
