// Decoding a movie's video stream with FFmpeg's libraries, one frame at a time in presentation
// order, and turning each frame into an upright 8-bit blue-green-red picture.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>

#include <opencv2/core.hpp>

#include "source/decoder_threads.h"
#include "source/demuxer.h"
#include "source/ffmpeg_objects.h"
#include "source/interrupt_flag.h"
#include "source/packet_index.h"
#include "source/picture_conversion.h"

class MovieDecoder {
public:
    MovieDecoder();
    ~MovieDecoder();
    MovieDecoder(const MovieDecoder&) = delete;
    MovieDecoder& operator=(const MovieDecoder&) = delete;

    // Opens the movie's main video stream; Demuxer::Result::NoVideo as well when its decoder
    // cannot be set up.
    // Each opening is a session of its own: what an earlier one found out (its damage included)
    // is forgotten.
    Demuxer::Result Open(const std::string& path);
    void Close();
    bool IsOpen() const { return m_codec != nullptr; }
    // See Demuxer::IsRawStream.
    bool IsRawStream() const { return m_demuxer.IsRawStream(); }
    // The index of the decoded stream in the container.
    int Stream() const { return m_demuxer.StreamIndex(); }
    // The opened container, for its tags.
    const Demuxer& Container() const { return m_demuxer; }

    // Makes FFmpeg's I/O and the decoding give up while `interrupt` is raised; kept across
    // openings. nullptr: never interrupted.
    void SetInterrupt(const InterruptFlag* interrupt) { m_interrupt = interrupt; }
    bool Interrupted() const { return m_interrupt != nullptr && m_interrupt->Raised(); }
    // At most `threads` decoder threads from the next opening on (0: as the cores allow); kept
    // across openings. A decoder among several decoding at once takes its share of the cores.
    void SetThreadLimit(int threads) { m_threadLimit = threads; }
    // The frames that the decoder's frame threads hold in flight, decoded or being decoded ahead
    // of the frame it gives out: what a jump throws away (0 without frame threads).
    int FramesInFlight() const;

    // The picture size once turned upright and in square pixels (the display shape of a movie
    // whose pixels are not square): the size of the first frame decoded since the movie was
    // opened (0 before).
    int Width() const;
    int Height() const;
    // True when the current frame has the size of the first one: a frame of another size comes
    // from a damaged or spliced stream.
    bool FrameHasMovieSize() const;
    // Degrees clockwise by which decoded pictures are turned to stand upright: 0, 90, 180, 270.
    int Rotation() const { return m_movie.rotation; }
    // Seconds per tick of the stream's timestamps.
    double TickSeconds() const { return m_movie.tickSeconds; }
    // Frames per second as the stream reports them, 0 when it reports none.
    double Fps() const { return m_movie.fps; }
    // The frame count that the container states, or the duration times the frame rate.
    int StatedFrameCount() const { return m_movie.statedFrameCount; }

    // Decodes the next frame and makes it the current one; false at the end of the movie, and
    // when interrupted.
    bool DecodeNext();
    // True when the decoder says that the current frame is damaged: parts of it concealed from
    // other frames, or made from references that were missing.
    bool FrameDamaged() const;
    // True when the decoder says that the current frame is a keyframe.
    bool FrameIsKeyframe() const;
    // The presentation timestamp of the current frame, or INT64_MIN when it has none.
    int64_t Timestamp() const;
    // Where the current frame's packet starts in the file, or -1 when not known.
    int64_t PacketPosition() const;
    // The current frame, upright and in square pixels, at `size` (upright; none: its own display
    // size) by area averaging; false when there is none.
    bool Convert(cv::Mat& picture, cv::Size size = {});
    // How Convert makes pictures at the frame's own size (smaller ones are to show: 8 bits).
    void SetPictureOptions(const PictureOptions& options) { m_pictures.SetOptions(options); }
    // The current frame's colours, or while there is none the stream's.
    ColourDescription Colours() const;
    // The current frame's luma plane scaled to `size` and turned upright, without converting the
    // frame's colours; false when the frame has no 8-bit luma plane of its own.
    bool ConvertGrey(cv::Mat& grey, cv::Size size) const;
    // The same of `frame` turned by `rotation` degrees: safe on any thread, several at once.
    static bool GreyOfFrame(const AVFrame& frame, int rotation, cv::Mat& grey, cv::Size size);
    // Whether `frame` has a luma plane of 8 bits, which GreyOfFrame needs.
    static bool HasLumaPlane(const AVFrame& frame);
    // A reference of the current frame's picture, which outlives the decoder's next frame and
    // the decoder itself; null when there is none.
    FfmpegPtr<AVFrame> CurrentFrame() const;
    // As Convert, of a frame of this movie that CurrentFrame gave.
    bool ConvertFrame(const AVFrame& frame, cv::Mat& picture, cv::Size size = {});
    // Moves the stream to the keyframe whose timestamp is `timestamp` and whose packet starts at
    // byte `position` of the file (-1: not known), or else to a keyframe before it; decoding then
    // resumes from a keyframe, and the frames shown before that keyframe, which refer to frames
    // before it, are passed over. One seek of the demuxer: by position in a container without an
    // index, by timestamp in the others. Where `leadIn`, a position before `position`, is known,
    // reading starts there and decoding from the first keyframe at or after `position`. False
    // when the stream cannot seek.
    bool SeekToKeyframe(int64_t timestamp, int64_t position, int64_t leadIn = -1);
    // How long the decoder's threads must have slept for RenewRestedThreadsAtNextJump to renew
    // them: long enough for the scheduler to have forgotten how busy they were.
    static constexpr std::chrono::milliseconds kThreadsRested{250};
    // Where the decoder decodes on threads of its own that have decoded nothing for
    // kThreadsRested, the next SeekToKeyframe opens it anew, with new threads, and this is true;
    // otherwise false, and nothing changes.
    bool RenewRestedThreadsAtNextJump();

    // Until the packet of the frame shown at `timestamp`, or of any frame shown at or after it,
    // frames that no other frame refers to are not decoded: on the way to that frame they would
    // only be passed over. A seek, reopening, or a packet without a timestamp ends it too. False,
    // and nothing left out, for codecs where a frame the decoder calls unreferenced may still be
    // referred to (HEVC's sub-layer pictures) or that are not known to tell.
    bool SkipUnreferencedUntil(int64_t timestamp);
    // From now on (until told otherwise, across openings) only keyframes are decoded: the
    // packets of other frames are passed over before they reach the decoder, so that its
    // threads decode several keyframes at once. A keyframe decodes from its own packet alone:
    // its picture is the one decoding in order gives.
    void DecodeKeyframesOnly(bool only);
    bool KeyframesOnly() const { return m_keyframesOnly; }
    // Whether keyframes alone give the pictures decoding in order gives them: codecs whose
    // keyframes refer to no other frame, H.264 only where its frames are not coded as fields
    // (a field pair's second field may refer to its first).
    bool CanDecodeKeyframesOnly() const;
    // Packets the decoder has refused or could not decode, and errors it logged (counted once
    // SetUpFfmpegLog has run), since the movie was opened: a count that grows where the movie is
    // damaged.
    int Damage() const { return m_damage; }
    // Damage() as it stood when the last keyframe's packet went to the decoder.
    int DamageBeforeKeyPacket() const { return m_movie.damageBeforeKeyPacket; }
    // Damage() as far as the current frame may owe to it: where the file is cut off, what the
    // decoder says of the cut packet, whenever its threads say it, owes nothing to the frames of
    // the packets before it.
    int DamageBeforeFrame() const;
    // Every frame of the stream decodes on its own (MJPEG and the like).
    bool IntraOnly() const { return m_movie.intraOnly; }
    // True when the file's own index names the frames (see PacketIndex).
    bool HasPacketIndex() const { return m_movie.packetIndex.has_value(); }
    // Where the current frame is a keyframe: the number of its packet among the stream's packets
    // read since the movie was opened, counted from 0; none for other frames, and after a seek.
    // A keyframe that starts a closed group of pictures is shown after every packet before it
    // and before every packet after it, so in a stream without timestamps this is its frame
    // index, whatever packets before it failed to decode; one whose group is open is shown later
    // still (after the frames of its group that refer to the group before).
    std::optional<int> KeyframePacketNumber() const;

private:
    // What an opening finds out about the movie, from its stream and its first frame, and the
    // damage marks of its decoding: kept until the movie is closed.
    struct Movie {
        // Where the container's index names the frames (AVI): the packets read take their
        // timestamps from it, and a packet it does not list is no frame.
        std::optional<PacketIndex> packetIndex;
        int rotation = 0;
        double fps = 0.0;
        double tickSeconds = 0.0;
        int statedFrameCount = 0;
        // Every frame decodes on its own (MJPEG and the like).
        bool intraOnly = false;
        // The first decoded frame's size, as stored (before turning).
        int storedWidth = 0;
        int storedHeight = 0;
        // Its size in square pixels, before turning, and the shape of its pixels (width / height).
        int displayWidth = 0;
        int displayHeight = 0;
        double pixelShape = 1.0;
        // Damage() when the last packet, and the last keyframe's packet, went to the decoder.
        int damageBeforePacket = 0;
        int damageBeforeKeyPacket = 0;
    };

    // Where reading and decoding stand in the stream: what an opening and every jump start
    // afresh.
    struct Reading {
        bool hasFrame = false;
        // The decoder logged errors while it decoded the current, intra-only frame.
        bool frameLoggedDamage = false;
        // The stream has ended: the decoder gives out the frames it holds.
        bool draining = false;
        bool waitForKeyframe = false;
        // Packets are passed over until one that starts at this position or later (-1: none).
        int64_t waitForPosition = -1;
        // See SkipUnreferencedUntil (INT64_MIN: none).
        int64_t skipUntil = INT64_MIN;
        // The stream's packets read since opening (-1 after a jump: not known), and the places of
        // the latest of them with their numbers, which the frames decoded from them name.
        int packetsRead = 0;
        std::deque<std::pair<int64_t, int>> packetNumbers;
        // Damage() when the decoder last started afresh: opened, or jumped to a keyframe.
        int freshDamage = 0;
        // Decoding starts afresh at the next keyframe (opened, or after a jump).
        bool freshStart = true;
        // Packets of frames shown before this timestamp, the keyframe's that decoding started
        // from afresh, are passed over (INT64_MIN: none).
        int64_t leadingBefore = INT64_MIN;
        // A keyframe's packet held back while the decoder gives out the frames it holds.
        FfmpegPtr<AVPacket> heldKeyframe;
        // Where the packet that the demuxer could read only in part as the file ended starts
        // (-1: none), and Damage() before it went to the decoder.
        int64_t cutPosition = -1;
        int damageBeforeCut = 0;

        // Right after a jump, with `damage` met so far: packets are passed over up to the first
        // keyframe, and up to the one that starts at `waitForPosition` (-1: none).
        static Reading AfterJump(int64_t waitForPosition, int damage) {
            Reading reading;
            reading.waitForKeyframe = true;
            reading.waitForPosition = waitForPosition;
            reading.packetsRead = -1;
            reading.freshDamage = damage;
            return reading;
        }
    };

    // Sets up the decoder for the open stream, its threads as the picture's size and the
    // damage met so far ask.
    bool OpenCodec();
    bool ReadPacket();
    // Sends the packet read to the decoder; false when the decoder refuses it.
    bool SendPacket();
    // Holds the packet read back (see Reading::heldKeyframe); false when it cannot be held.
    bool HoldKeyframe();
    // Opens a decoder of its own for the keyframe held back while the one before gave out the
    // frames it held, and sends it the keyframe; false when it cannot be opened.
    bool RestartAtKeyframe();
    // Gives the packet read its frame's timestamp from the packet index, where there is one;
    // false for a packet that is no frame.
    bool Identified();
    void StopSkipping();
    bool SkippingUnreferenced() const { return m_reading.skipUntil != INT64_MIN; }
    static int InterruptRequested(void* decoder);

    Demuxer m_demuxer;
    const InterruptFlag* m_interrupt = nullptr;
    int m_threadLimit = 0;
    FfmpegPtr<AVCodecContext> m_codec;
    FfmpegPtr<AVFrame> m_frame;
    FfmpegPtr<AVPacket> m_packet;
    PictureConversion m_pictures;
    Movie m_movie;
    Reading m_reading;
    // The next SeekToKeyframe opens the codec anew.
    bool m_renewCodec = false;
    // See DecodeKeyframesOnly.
    bool m_keyframesOnly = false;
    // The codec's threads, spread over the cores until its first frame.
    DecoderThreadSpread m_threadSpread;
    // When the decoder last took a packet or gave out a frame: its threads worked then (the
    // frames it gives out at the end of the stream were decoded by them too).
    std::chrono::steady_clock::time_point m_lastDecoderWork;
    std::atomic<int> m_damage{0};  // counted on the decoder's threads too
};
