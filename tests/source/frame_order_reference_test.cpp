// The frame of every index against FFmpeg's own decoding of the movie read in order from the
// start, as FFmpeg's regression suite compares frames: by a hash of the picture, for a table of
// movies whose containers and streams tell their order in different ways (B-frames with and
// without composition offsets, a stray unit, open groups, interlacing, edit lists, a variable
// rate, rotation, raw streams, timestamps that start again, repeat or are all the same), read
// in order and by seeks, from any start, at 1, 2 and 16
// decoder threads.
#include <gtest/gtest.h>

#include <QCryptographicHash>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include <opencv2/core.hpp>

#include "source/decoder_threads.h"
#include "source/movie_capture.h"
#include "source/picture_conversion.h"
#include "tests/support/crafted_movies.h"
#include "tests/support/event_wait.h"
#include "tests/support/field_pictures.h"
#include "tests/support/packed_bframes.h"
#include "tests/support/packet_damage.h"
#include "tests/support/temp_folder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace {

constexpr int kFrames = 96;
constexpr const char* kSource = "-f lavfi -i testsrc2=s=320x240:r=30 -frames:v 96 -pix_fmt yuv420p";

void Run(const std::string& command) {
    if (std::system(command.c_str()) != 0) {
        throw std::runtime_error("failed: " + command);
    }
}

std::string Ffmpeg(const std::string& arguments) {
    return "ffmpeg -nostdin -hide_banner -loglevel error -y " + arguments;
}

std::string Quoted(const std::filesystem::path& path) {
    return "'" + path.string() + "'";
}

// H.264 with B-frames (three between references), a keyframe every 24 frames.
std::string H264(const std::string& more = "") {
    return std::string(kSource) + " -c:v libx264 -preset veryfast -bf 3 -g 24 " + more;
}

using Maker = std::function<std::filesystem::path(const std::filesystem::path& folder)>;

struct OrderCase {
    const char* name;
    Maker make;
    // Degrees by which the pictures are turned upright.
    int rotation = 0;
};

void PrintTo(const OrderCase& movieCase, std::ostream* out) {
    *out << movieCase.name;
}

std::filesystem::path Made(const std::filesystem::path& folder, const std::string& name,
                           const std::string& arguments) {
    const std::filesystem::path movie = folder / name;
    Run(Ffmpeg(arguments + " " + Quoted(movie)));
    return movie;
}

// B-frames whose presentation timestamps are their decode timestamps: no composition offsets.
std::filesystem::path WithoutOffsets(const std::filesystem::path& folder, const std::string& name) {
    return Made(folder, name,
                H264("-bsf:v setts=pts=DTS-STARTDTS:dts=DTS-STARTDTS -use_editlist 0"));
}

// Two movies joined end to end as a transport stream: the second one's timestamps start again.
std::filesystem::path Joined(const std::filesystem::path& folder, const std::string& name,
                             const std::string& arguments) {
    const std::filesystem::path first = Made(folder, "first_" + name, arguments);
    const std::filesystem::path second =
        Made(folder, "second_" + name,
             std::string(kSource) + " -vf hflip" + arguments.substr(std::string(kSource).size()));
    const std::filesystem::path joined = folder / name;
    Run("cat " + Quoted(first) + " " + Quoted(second) + " > " + Quoted(joined));
    return joined;
}

const std::vector<OrderCase>& Cases() {
    static const std::vector<OrderCase> cases = {
        {"BFramesWithOffsets",
         [](const auto& folder) { return Made(folder, "offsets.mp4", H264()); }},
        {"BFramesWithoutOffsets",
         [](const auto& folder) { return WithoutOffsets(folder, "no_offsets.mp4"); }},
        {"StrayUnitBeforeTheFirstKeyframe",
         [](const auto& folder) {
             return testing_support::StrayUnitPrepended(WithoutOffsets(folder, "stray.mp4"));
         }},
        {"OpenGroups",
         [](const auto& folder) {
             return Made(folder, "open.mkv", H264("-x264-params open-gop=1"));
         }},
        {"ClosedGroupsMatroska",
         [](const auto& folder) { return Made(folder, "closed.mkv", H264("-flags +cgop")); }},
        {"InterlacedMpeg2",
         [](const auto& folder) {
             return Made(folder, "interlaced.mpg",
                         std::string(kSource) +
                             " -c:v mpeg2video -q:v 3 -bf 2 -g 12 -flags +ildct+ilme -top 1");
         }},
        {"InterlacedH264",
         [](const auto& folder) {
             return Made(folder, "interlaced.ts", H264("-flags +ildct+ilme -x264-params tff=1"));
         }},
        // Each frame coded as two field pictures, in a transport stream and in Matroska.
        {"FieldPicturesH264TransportStream",
         [](const auto& folder) {
             return Made(
                 folder, "fields.ts",
                 "-r 25 -i " +
                     Quoted(testing_support::WriteFieldPictureStream(folder, "fields", 48)) +
                     " -c copy");
         }},
        {"FieldPicturesH264Matroska",
         [](const auto& folder) {
             return Made(
                 folder, "fields.mkv",
                 "-r 25 -i " +
                     Quoted(testing_support::WriteFieldPictureStream(folder, "fields", 48)) +
                     " -c copy");
         }},
        {"EditList",
         [](const auto& folder) {
             const std::filesystem::path whole = Made(folder, "whole.mp4", H264());
             return Made(folder, "edited.mp4", "-ss 0.5 -i " + Quoted(whole) + " -c copy");
         }},
        {"VariableRate",
         [](const auto& folder) {
             return Made(folder, "variable.mp4",
                         H264("-vf \"setpts='if(lt(N,40),N/30,40/30+(N-40)/12)/TB'\" "
                              "-fps_mode passthrough"));
         }},
        {"Rotation",
         [](const auto& folder) {
             const std::filesystem::path upright = Made(folder, "upright.mp4", H264());
             return Made(folder, "turned.mp4",
                         "-i " + Quoted(upright) + " -c copy -metadata:s:v:0 rotate=90");
         },
         270},
        {"RawH264", [](const auto& folder) { return Made(folder, "raw.h264", H264()); }},
        {"RawHevc",
         [](const auto& folder) {
             return Made(folder, "raw.hevc",
                         std::string(kSource) +
                             " -c:v libx265 -preset ultrafast -x265-params "
                             "log-level=error:bframes=3:keyint=24");
         }},
        // Movies whose container's timestamps cannot place their frames: the stream tells the
        // order alone.
        {"JoinedTransportStreams",
         [](const auto& folder) { return Joined(folder, "joined.ts", H264()); }},
        {"JoinedMpeg2TransportStreams",
         [](const auto& folder) {
             return Joined(folder, "joined_mpeg2.ts",
                           std::string(kSource) + " -c:v mpeg2video -q:v 3 -bf 2 -g 12");
         }},
        {"Mpeg4TimestampsThatRepeat",
         [](const auto& folder) {
             return Made(
                 folder, "repeating.mkv",
                 std::string(kSource) + " -c:v mpeg4 -q:v 3 -bf 2 -g 24 -bsf:v setts=pts=0");
         }},
        {"Vp8TimestampsAllZero",
         [](const auto& folder) {
             return Made(folder, "zero.webm",
                         std::string(kSource) + " -c:v libvpx -b:v 1M -g 24 -bsf:v setts=ts=0");
         }},
        {"Mpeg4AviWithBFrames",
         [](const auto& folder) {
             return Made(folder, "mpeg4.avi",
                         std::string(kSource) + " -c:v mpeg4 -q:v 3 -bf 2 -g 24");
         }},
        // As DivX 5 wrote them: a reference picture and a B-picture in one chunk, and a chunk
        // that codes nothing after; one and two B-frames between references.
        {"Mpeg4AviWithPackedBFrames",
         [](const auto& folder) {
             return testing_support::PackedBFrames(Made(
                 folder, "unpacked.avi", std::string(kSource) + " -c:v mpeg4 -q:v 3 -bf 1 -g 24"));
         }},
        {"Mpeg4AviWithPackedPairsOfBFrames",
         [](const auto& folder) {
             return testing_support::PackedBFrames(Made(
                 folder, "unpacked2.avi", std::string(kSource) + " -c:v mpeg4 -q:v 3 -bf 2 -g 24"));
         }},
    };
    return cases;
}

std::string Hash(const cv::Mat& picture) {
    const cv::Mat whole = picture.isContinuous() ? picture : picture.clone();
    return QCryptographicHash::hash(
               QByteArrayView(whole.data, static_cast<qsizetype>(whole.total() * whole.elemSize())),
               QCryptographicHash::Md5)
        .toHex()
        .toStdString();
}

// The hash of each picture of FFmpeg's decoding of the movie read in order from the start, on
// one thread, with no seek, each converted by the program's one conversion (as stored, not turned
// upright); FFmpeg's libraries alone, none of the reader's own.
std::vector<std::string> FfmpegFrameHashes(const std::filesystem::path& movie) {
    std::vector<std::string> hashes;
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, movie.c_str(), nullptr, nullptr) < 0) {
        return hashes;
    }
    const AVCodec* decoder = nullptr;
    const int stream = avformat_find_stream_info(format, nullptr) >= 0
                           ? av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0)
                           : -1;
    AVCodecContext* codec = stream >= 0 ? avcodec_alloc_context3(decoder) : nullptr;
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    PictureConversion conversion;
    conversion.SetJpeg(stream >= 0 && IsJpegCodec(format->streams[stream]->codecpar->codec_id));
    if (codec != nullptr &&
        avcodec_parameters_to_context(codec, format->streams[stream]->codecpar) >= 0) {
        codec->thread_count = 1;
        if (avcodec_open2(codec, decoder, nullptr) >= 0) {
            const auto receive = [&] {
                while (avcodec_receive_frame(codec, frame) == 0) {
                    cv::Mat picture;
                    hashes.push_back(
                        conversion.Convert(*frame, frame->width, frame->height, picture)
                            ? Hash(picture)
                            : "no picture");
                }
            };
            while (av_read_frame(format, packet) >= 0) {
                if (packet->stream_index == stream) {
                    avcodec_send_packet(codec, packet);
                    receive();
                }
                av_packet_unref(packet);
            }
            avcodec_send_packet(codec, nullptr);
            receive();
        }
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&codec);
    avformat_close_input(&format);
    return hashes;
}

// Whether each frame is a keyframe, as ffprobe decodes them in order.
std::vector<bool> ProbedKeyframes(const std::filesystem::path& movie) {
    const std::string command =
        "ffprobe -v quiet -select_streams v:0 -show_entries "
        "frame=key_frame -of csv=p=0 " +
        Quoted(movie);
    FILE* pipe = ::popen(command.c_str(), "r");
    std::vector<bool> keyframes;
    int key = 0;
    while (pipe != nullptr && std::fscanf(pipe, "%d%*[^\n]", &key) == 1) {
        keyframes.push_back(key == 1);
    }
    if (pipe != nullptr) {
        ::pclose(pipe);
    }
    return keyframes;
}

class FrameOrderReferenceTest : public ::testing::TestWithParam<OrderCase> {
public:
    static void SetUpTestSuite() { s_folder = std::make_unique<testing_support::TempFolder>(); }
    static void TearDownTestSuite() {
        ForceDecoderThreadCount(0);
        s_folder.reset();
    }

protected:
    void TearDown() override { ForceDecoderThreadCount(0); }

    static std::unique_ptr<testing_support::TempFolder> s_folder;
};

std::unique_ptr<testing_support::TempFolder> FrameOrderReferenceTest::s_folder;

// What the capture gives for frame `index` when it is read next: its hash, or the outcome.
std::string ReadHash(MovieCapture& capture, int rotation) {
    cv::Mat frame;
    const ReadOutcome outcome = capture.Read(frame);
    if (outcome != ReadOutcome::Frame) {
        return "outcome " + std::to_string(static_cast<int>(outcome));
    }
    return Hash(testing_support::StoredPicture(frame, rotation));
}

TEST_P(FrameOrderReferenceTest, EveryIndexIsTheFrameOfFfmpegsDecodingInOrder) {
    const OrderCase& movieCase = GetParam();
    const std::filesystem::path folder = s_folder->Path() / movieCase.name;
    std::filesystem::create_directories(folder);
    const std::filesystem::path movie = movieCase.make(folder);
    const std::vector<std::string> reference = FfmpegFrameHashes(movie);
    ASSERT_GE(reference.size(), 40u);
    for (const int threads : {1, 2, 16}) {
        SCOPED_TRACE("decoder threads " + std::to_string(threads));
        ForceDecoderThreadCount(threads);
        const int count = static_cast<int>(reference.size());
        {
            // Normal mode: every frame in order.
            MovieCapture capture;
            ASSERT_EQ(capture.Open(movie.string()), OpenProblem::None);
            ASSERT_TRUE(capture.WaitForFrameTable(testing_support::kEventWait));
            EXPECT_EQ(capture.FrameCount(), count);
            int wrong = 0;
            std::ostringstream first;
            for (int i = 0; i < count; ++i) {
                const std::string hash = ReadHash(capture, movieCase.rotation);
                if (hash != reference[static_cast<size_t>(i)] && wrong++ == 0) {
                    first << "frame " << i << ": " << hash;
                }
            }
            EXPECT_EQ(wrong, 0) << "read in order, first " << first.str();
        }
        {
            // Fast mode: every seventh frame, each sought; and reads from starts all over.
            MovieCapture capture;
            ASSERT_EQ(capture.Open(movie.string()), OpenProblem::None);
            ASSERT_TRUE(capture.WaitForFrameTable(testing_support::kEventWait));
            int wrong = 0;
            std::ostringstream first;
            for (int i = 0; i < count; i += 7) {
                capture.SeekFrame(i);
                const std::string hash = ReadHash(capture, movieCase.rotation);
                if (hash != reference[static_cast<size_t>(i)] && wrong++ == 0) {
                    first << "frame " << i << ": " << hash;
                }
            }
            for (int start = count - 2; start >= 0; start -= 11) {
                capture.SeekFrame(start);
                for (int i = start; i < std::min(count, start + 3); ++i) {
                    const std::string hash = ReadHash(capture, movieCase.rotation);
                    if (hash != reference[static_cast<size_t>(i)] && wrong++ == 0) {
                        first << "from " << start << ", frame " << i << ": " << hash;
                    }
                }
            }
            EXPECT_EQ(wrong, 0) << "sought, first " << first.str();
        }
    }
}

TEST_P(FrameOrderReferenceTest, KeyframesAreThoseFfprobeReports) {
    const OrderCase& movieCase = GetParam();
    const std::filesystem::path folder = s_folder->Path() / (std::string(movieCase.name) + "_k");
    std::filesystem::create_directories(folder);
    const std::filesystem::path movie = movieCase.make(folder);
    const std::vector<bool> probed = ProbedKeyframes(movie);
    ASSERT_FALSE(probed.empty());
    MovieCapture capture;
    ASSERT_EQ(capture.Open(movie.string()), OpenProblem::None);
    ASSERT_TRUE(capture.WaitForFrameTable(testing_support::kEventWait));
    const std::shared_ptr<const FrameTimes> times = capture.Times();
    ASSERT_NE(times, nullptr);
    ASSERT_EQ(times->keyframes.size(), probed.size());
    for (size_t i = 0; i < probed.size(); ++i) {
        EXPECT_EQ(times->keyframes[i], probed[i]) << "frame " << i;
    }
}

// Keyframes decoded alone, the frames between them left out where the codec allows it: each is
// the picture of FFmpeg's decoding in order, read one after the other and with jumps, at 1, 2 and
// 16 decoder threads; and the frames after them, once every frame is decoded again.
TEST_P(FrameOrderReferenceTest, KeyframesDecodedAloneAreThePicturesOfFfmpegsDecodingInOrder) {
    const OrderCase& movieCase = GetParam();
    const std::filesystem::path folder = s_folder->Path() / (std::string(movieCase.name) + "_a");
    std::filesystem::create_directories(folder);
    const std::filesystem::path movie = movieCase.make(folder);
    const std::vector<std::string> reference = FfmpegFrameHashes(movie);
    ASSERT_GE(reference.size(), 40u);
    for (const int threads : {1, 2, 16}) {
        SCOPED_TRACE("decoder threads " + std::to_string(threads));
        ForceDecoderThreadCount(threads);
        MovieCapture capture;
        ASSERT_EQ(capture.Open(movie.string()), OpenProblem::None);
        ASSERT_TRUE(capture.WaitForFrameTable(testing_support::kEventWait));
        const std::shared_ptr<const FrameTimes> times = capture.Times();
        ASSERT_NE(times, nullptr);
        ASSERT_EQ(times->keyframes.size(), reference.size());
        std::vector<int> keyframes;
        for (size_t i = 0; i < times->keyframes.size(); ++i) {
            if (times->keyframes[i]) {
                keyframes.push_back(static_cast<int>(i));
            }
        }
        ASSERT_GE(keyframes.size(), 3u);
        capture.DecodeKeyframesOnly(true);
        std::ostringstream wrong;
        const auto check = [&](int frame, const char* how) {
            const std::string hash = ReadHash(capture, movieCase.rotation);
            if (hash != reference[static_cast<size_t>(frame)]) {
                wrong << " " << how << " " << frame << " (" << hash << ")";
            }
        };
        for (const int keyframe : keyframes) {
            capture.SeekFrame(keyframe);
            check(keyframe, "in order");
        }
        // Back to the first, then the last, then every other one.
        for (size_t k = 0; k < keyframes.size(); k += keyframes.size() - 1) {
            capture.SeekFrame(keyframes[k]);
            check(keyframes[k], "jumped to");
        }
        for (size_t k = 0; k < keyframes.size(); k += 2) {
            capture.SeekFrame(keyframes[k]);
            check(keyframes[k], "every other");
        }
        // A frame that is no keyframe is read as always, and so is every frame once keyframes
        // are no longer asked for.
        capture.SeekFrame(keyframes[1] + 1);
        check(keyframes[1] + 1, "between");
        capture.DecodeKeyframesOnly(false);
        capture.SeekFrame(keyframes[1]);
        for (int i = keyframes[1]; i < keyframes[1] + 5; ++i) {
            check(i, "afterwards");
        }
        EXPECT_EQ(wrong.str(), "");
    }
}

// Read from keyframe to keyframe, an H.264 movie decodes its keyframes and no other frame.
TEST_F(FrameOrderReferenceTest, KeyframesAloneDecodeNoOtherFrame) {
    const std::filesystem::path folder = s_folder->Path() / "alone";
    std::filesystem::create_directories(folder);
    const std::filesystem::path movie = Made(folder, "alone.mp4", H264());
    for (const int threads : {1, 16}) {
        SCOPED_TRACE("decoder threads " + std::to_string(threads));
        ForceDecoderThreadCount(threads);
        MovieCapture capture;
        ASSERT_EQ(capture.Open(movie.string()), OpenProblem::None);
        ASSERT_TRUE(capture.WaitForFrameTable(testing_support::kEventWait));
        capture.DecodeKeyframesOnly(true);
        const MovieCapture::Counters before = capture.Work();
        int keyframes = 0;
        cv::Mat frame;
        for (int i = 0; i < capture.FrameCount(); i += 24) {
            ASSERT_EQ(capture.KeyframeAtOrBefore(i), i);
            capture.SeekFrame(i);
            ASSERT_EQ(capture.Read(frame), ReadOutcome::Frame) << i;
            ++keyframes;
        }
        EXPECT_EQ(capture.Work().decoded - before.decoded, keyframes);
    }
}

struct ProbedPacket {
    int64_t position = 0;
    int64_t size = 0;
};

// Where the packet of each frame lies, in the order ffprobe decodes the frames.
std::vector<ProbedPacket> FramePackets(const std::filesystem::path& movie) {
    const std::string command =
        "ffprobe -v quiet -select_streams v:0 -show_entries "
        "frame=pkt_pos,pkt_size -of csv=p=0 " +
        Quoted(movie);
    FILE* pipe = ::popen(command.c_str(), "r");
    std::vector<ProbedPacket> packets;
    char line[256];
    while (pipe != nullptr && std::fgets(line, sizeof line, pipe) != nullptr) {
        ProbedPacket packet;
        // Lines of side data hold other fields.
        if (std::sscanf(line, "%" SCNd64 ",%" SCNd64, &packet.position, &packet.size) == 2) {
            packets.push_back(packet);
        }
    }
    if (pipe != nullptr) {
        ::pclose(pipe);
    }
    return packets;
}

// A download cut off at 55 %, its index in front: the frames counted are those whose packets
// begin before the cut; each whose packet is whole is FFmpeg's picture of it, and only the frame
// of the packet cut is unreadable, at any number of decoder threads, read in order or sought.
TEST_F(FrameOrderReferenceTest, OnlyTheFrameOfTheCutPacketOfADownloadIsUnreadable) {
    const std::filesystem::path folder = s_folder->Path() / "cut";
    std::filesystem::create_directories(folder);
    const std::filesystem::path whole = Made(folder, "whole.mp4", H264("-movflags +faststart"));
    const std::vector<std::string> wholeReference = FfmpegFrameHashes(whole);
    const std::vector<ProbedPacket> packets = FramePackets(whole);
    ASSERT_EQ(packets.size(), wholeReference.size());
    const auto length = static_cast<int64_t>(std::filesystem::file_size(whole) * 55 / 100);
    const std::filesystem::path cut = folder / "cut.mp4";
    std::filesystem::copy_file(whole, cut);
    std::filesystem::resize_file(cut, static_cast<uintmax_t>(length));
    // The frames whose packets begin before the cut, in the order they are shown; the hash of
    // those whose packets it cuts is none.
    std::vector<std::string> reference;
    for (size_t i = 0; i < packets.size(); ++i) {
        if (packets[i].position < length) {
            reference.push_back(packets[i].position + packets[i].size <= length ? wholeReference[i]
                                                                                : "");
        }
    }
    ASSERT_GT(wholeReference.size() - reference.size(), 10u);
    ASSERT_EQ(std::count(reference.begin(), reference.end(), ""), 1);
    const int count = static_cast<int>(reference.size());
    const auto check = [&](MovieCapture& capture, int i, std::ostringstream& wrong) {
        const std::string hash = ReadHash(capture, 0);
        const std::string& expected = reference[static_cast<size_t>(i)];
        if (expected.empty() ? hash != "outcome 1" : hash != expected) {
            wrong << " " << i << (expected.empty() ? " (cut)" : "");
        }
    };
    for (const int threads : {1, 2, 16}) {
        SCOPED_TRACE("decoder threads " + std::to_string(threads));
        ForceDecoderThreadCount(threads);
        {
            MovieCapture capture;
            ASSERT_EQ(capture.Open(cut.string()), OpenProblem::None);
            ASSERT_TRUE(capture.WaitForFrameTable(testing_support::kEventWait));
            ASSERT_EQ(capture.FrameCount(), count);
            std::ostringstream wrong;
            for (int i = 0; i < count; ++i) {
                check(capture, i, wrong);
            }
            EXPECT_EQ(wrong.str(), "") << "read in order";
        }
        {
            MovieCapture capture;
            ASSERT_EQ(capture.Open(cut.string()), OpenProblem::None);
            ASSERT_TRUE(capture.WaitForFrameTable(testing_support::kEventWait));
            std::ostringstream wrong;
            for (int i = count - 1; i >= 0; i -= 3) {
                capture.SeekFrame(i);
                check(capture, i, wrong);
            }
            EXPECT_EQ(wrong.str(), "") << "sought";
        }
    }
}

// A damaged stretch read in order, as a run reads it: its frames cost one decoding, with no jump
// and no new start for each frame that cannot be read.
TEST_F(FrameOrderReferenceTest, AnUnreadableStretchIsDecodedOnce) {
    const std::filesystem::path folder = s_folder->Path() / "stretch";
    std::filesystem::create_directories(folder);
    const std::filesystem::path movie = testing_support::PacketsZeroed(
        Made(folder, "stretch.mp4", H264("-flags +cgop")), 20, 12, 16);
    MovieCapture capture;
    ASSERT_EQ(capture.Open(movie.string()), OpenProblem::None);
    ASSERT_TRUE(capture.WaitForFrameTable(testing_support::kEventWait));
    const int count = capture.FrameCount();
    ASSERT_EQ(count, kFrames);
    int unreadable = 0;
    cv::Mat frame;
    for (int i = 0; i < count; ++i) {
        const ReadOutcome outcome = capture.Grab();
        ASSERT_TRUE(outcome == ReadOutcome::Frame || outcome == ReadOutcome::Undecodable)
            << "frame " << i;
        unreadable += outcome == ReadOutcome::Undecodable ? 1 : 0;
    }
    ASSERT_GT(unreadable, 5);
    EXPECT_EQ(capture.Work().jumps, 0);
    EXPECT_EQ(capture.Work().restarts, 0);
    EXPECT_LE(capture.Work().decoded, count);
}

INSTANTIATE_TEST_SUITE_P(Movies, FrameOrderReferenceTest, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
