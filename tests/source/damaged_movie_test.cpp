// Damaged movies: bytes overwritten in the middle, a download cut short, a stream whose picture
// size changes. Frame i is the i-th frame that reading from the start delivers; every read after
// any seek delivers that frame or nothing, never another frame under its index. Where the damage
// leaves the container's list of packets whole, frame i is the one that carries index i.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <thread>

#include "source/ffmpeg_log.h"
#include "source/frame_index_scan.h"
#include "source/movie_capture.h"
#include "tests/source/piped_movie.h"
#include "tests/support/crafted_movies.h"
#include "tests/support/event_wait.h"
#include "tests/support/packet_damage.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_movie.h"

namespace {

using testing_support::PacketsZeroed;
using testing_support::PipedMovieRecipe;
using testing_support::SlicesOverwritten;
using testing_support::WritePipedMovie;

std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Overwrites `count` bytes with noise at each of the given parts of the file.
std::filesystem::path Overwritten(const std::filesystem::path& movie, std::vector<double> parts,
                                  size_t count) {
    std::string bytes = ReadBytes(movie);
    std::mt19937 random(0);
    for (const double part : parts) {
        const size_t at = static_cast<size_t>(static_cast<double>(bytes.size()) * part);
        for (size_t i = at; i < std::min(bytes.size(), at + count); ++i) {
            bytes[i] = static_cast<char>(random() & 0xff);
        }
    }
    const std::filesystem::path damaged =
        movie.parent_path() / ("overwritten_" + movie.filename().string());
    WriteBytes(damaged, bytes);
    return damaged;
}

// Overwrites `count` bytes with noise in `places` stretches, at places past the file's first tenth
// that `seed` picks.
std::filesystem::path OverwrittenAtRandom(const std::filesystem::path& movie, unsigned seed,
                                          size_t count, int places) {
    std::string bytes = ReadBytes(movie);
    std::mt19937 random(seed);
    std::uniform_int_distribution<size_t> where(bytes.size() / 10, bytes.size() - 1);
    for (int place = 0; place < places; ++place) {
        const size_t at = where(random);
        for (size_t i = at; i < std::min(bytes.size(), at + count / places); ++i) {
            bytes[i] = static_cast<char>(random() & 0xff);
        }
    }
    const std::filesystem::path damaged =
        movie.parent_path() / ("overwritten_" + movie.filename().string());
    WriteBytes(damaged, bytes);
    return damaged;
}

// Overwrites `count` bytes with zeros from byte `at` on (a stretch a download never filled).
std::filesystem::path Zeroed(const std::filesystem::path& movie, size_t at, size_t count) {
    std::string bytes = ReadBytes(movie);
    for (size_t i = at; i < std::min(bytes.size(), at + count); ++i) {
        bytes[i] = 0;
    }
    const std::filesystem::path damaged =
        movie.parent_path() / ("zeroed_" + movie.filename().string());
    WriteBytes(damaged, bytes);
    return damaged;
}

// Where the packet of the movie's video frame shown `index`-th lies: (byte position, size), as
// ffprobe lists the packets.
std::pair<size_t, size_t> PacketOfFrame(const std::filesystem::path& movie, int index) {
    const std::string command =
        "ffprobe -v error -select_streams v:0 -show_entries packet=pts,pos,size -of csv=p=0 '" +
        movie.string() + "'";
    FILE* pipe = ::popen(command.c_str(), "r");
    std::vector<std::array<long long, 3>> packets;
    std::array<long long, 3> packet{};
    while (pipe != nullptr &&
           std::fscanf(pipe, "%lld,%lld,%lld", &packet[0], &packet[2], &packet[1]) == 3) {
        packets.push_back(packet);
    }
    if (pipe != nullptr) {
        ::pclose(pipe);
    }
    std::sort(packets.begin(), packets.end());
    if (index < 0 || index >= static_cast<int>(packets.size())) {
        return {0, 0};
    }
    const auto& found = packets[static_cast<size_t>(index)];
    return {static_cast<size_t>(found[2]), static_cast<size_t>(found[1])};
}

// A small movie of one codec family: 160 × 120, 25 frames per second.
std::filesystem::path SmallMovie(const std::filesystem::path& folder, const std::string& encoder,
                                 const std::string& extension, int frames, int bFrames,
                                 int keyframeInterval, bool closedGroups = false) {
    testing_support::CraftedMovieRecipe recipe;
    recipe.closedGroups = closedGroups;
    recipe.times = testing_support::ConstantRateTimes(frames, 25.0);
    recipe.encoder = encoder;
    recipe.extension = extension;
    recipe.bFrames = bFrames;
    recipe.keyframeInterval = keyframeInterval;
    return testing_support::WriteCraftedMovie(folder, "small", recipe);
}

std::filesystem::path Truncated(const std::filesystem::path& movie, double part) {
    const std::string bytes = ReadBytes(movie);
    const std::filesystem::path cut = movie.parent_path() / ("cut_" + movie.filename().string());
    WriteBytes(cut, bytes.substr(0, static_cast<size_t>(static_cast<double>(bytes.size()) * part)));
    return cut;
}

PipedMovieRecipe Recipe(const std::string& extension, const std::string& options = "") {
    PipedMovieRecipe recipe;
    recipe.frames = 240;
    recipe.width = 320;
    recipe.height = 240;
    recipe.fps = 25.0;
    recipe.keyframeInterval = 25;
    recipe.extension = extension;
    recipe.options = "-bf 2 " + options;
    return recipe;
}

// 300 frames of H.264 at 320 × 240 with a grain that changes from frame to frame, as a camera's
// has: its packets are large, so that damage hits a few frames, not a whole group of pictures.
PipedMovieRecipe GrainyRecipe(const std::string& extension, int keyframeInterval,
                              const std::string& options) {
    PipedMovieRecipe recipe;
    recipe.frames = 300;
    recipe.width = 320;
    recipe.height = 240;
    recipe.fps = 25.0;
    recipe.keyframeInterval = keyframeInterval;
    recipe.extension = extension;
    recipe.options = options + " -vf noise=alls=12:allf=t";
    return recipe;
}

// The pictures reading from the start gives; empty where a read gave none. `scan`: the frame
// table read (see MovieCapture::Open), none: the capture's own.
std::vector<cv::Mat> PicturesFromTheStart(const std::filesystem::path& movie, int limit,
                                          std::shared_ptr<FrameIndexScan> scan = nullptr) {
    std::vector<cv::Mat> pictures;
    MovieCapture capture;
    if (capture.Open(movie.string(), std::move(scan)) != OpenProblem::None) {
        return pictures;
    }
    for (int i = 0; i < limit; ++i) {
        const int asked = capture.NextIndex();
        cv::Mat frame;
        const ReadOutcome read = capture.Read(frame);
        if (read == ReadOutcome::Ended) {
            break;
        }
        // A frame the movie counts but that gives no picture is passed over.
        EXPECT_TRUE(read == ReadOutcome::Frame || read == ReadOutcome::Undecodable);
        EXPECT_EQ(capture.NextIndex(), asked + 1);
        pictures.resize(asked + 1);
        if (read == ReadOutcome::Frame) {
            pictures[asked] = frame.clone();
        }
    }
    return pictures;
}

struct DamagedKind {
    const char* name;
    std::filesystem::path (*make)(const std::filesystem::path& folder);
    int frames;  // the frames of the undamaged movie
    // The container lists every packet, damaged or not: frame i carries index i.
    bool packetsListed;
    const char* encoder = "libx264";
    // Where damage leaves a picture unreadable, a jump makes the same picture of it as reading in
    // order does. False where the decoder does not tell which pictures it made from missing
    // references (HEVC): there a seek is only checked to give the frame asked or nothing.
    bool concealedAlike = true;
};

void PrintTo(const DamagedKind& kind, std::ostream* out) {
    *out << kind.name;
}

const DamagedKind kDamaged[] = {
    {"OverwrittenMp4",
     [](const std::filesystem::path& folder) {
         return Overwritten(WritePipedMovie(folder, "m", Recipe(".mp4")), {0.3, 0.5, 0.7}, 3000);
     },
     240, true},
    {"OverwrittenMatroska",
     [](const std::filesystem::path& folder) {
         return Overwritten(WritePipedMovie(folder, "m", Recipe(".mkv")), {0.4, 0.6}, 3000);
     },
     240, false},
    {"OverwrittenTransportStream",
     [](const std::filesystem::path& folder) {
         return Overwritten(WritePipedMovie(folder, "m", Recipe(".ts")), {0.4, 0.6}, 3000);
     },
     240, false},
    // The index comes first: it counts frames whose data never arrived.
    {"CutMp4WithIndexFirst",
     [](const std::filesystem::path& folder) {
         return Truncated(WritePipedMovie(folder, "m", Recipe(".mp4", "-movflags +faststart")),
                          0.6);
     },
     240, true},
    {"CutMatroska",
     [](const std::filesystem::path& folder) {
         return Truncated(WritePipedMovie(folder, "m", Recipe(".mkv")), 0.6);
     },
     240, false},
    {"CutTransportStream",
     [](const std::filesystem::path& folder) {
         return Truncated(WritePipedMovie(folder, "m", Recipe(".ts")), 0.6);
     },
     240, false},
    // Two recordings of different sizes joined byte by byte, the second's clock going on from
    // the first's: its frames are of another size than the movie's.
    {"SizeChangeInTransportStream",
     [](const std::filesystem::path& folder) {
         PipedMovieRecipe first = Recipe(".ts");
         first.frames = 100;
         PipedMovieRecipe second = Recipe(".ts", "-output_ts_offset 4");
         second.frames = 100;
         second.firstIndex = 100;
         second.width = 480;
         second.height = 360;
         const std::string joined = ReadBytes(WritePipedMovie(folder, "a", first)) +
                                    ReadBytes(WritePipedMovie(folder, "b", second));
         const std::filesystem::path movie = folder / "joined.ts";
         WriteBytes(movie, joined);
         return movie;
     },
     200, true},
    // MJPEG in AVI: frame i is the i-th picture packet the index lists, whatever the damage
    // between.
    {"MjpegAviZeroedAtAFifth",
     [](const std::filesystem::path& folder) {
         const std::filesystem::path movie = SmallMovie(folder, "mjpeg", ".avi", 200, -1, 0);
         return Zeroed(movie, std::filesystem::file_size(movie) / 5, 65536);
     },
     200, true, "mjpeg"},
    // The first packets' bytes lost: the demuxer then takes the index's places from the wrong
    // base.
    {"MjpegAviZeroedAfterItsHeader",
     [](const std::filesystem::path& folder) {
         const std::filesystem::path movie = SmallMovie(folder, "mjpeg", ".avi", 120, -1, 0);
         return Zeroed(movie, ReadBytes(movie).find("movi") + 4, 512);
     },
     120, true, "mjpeg"},
    // A download with one frame's bytes never filled in.
    {"DownloadWithAFrameMissing",
     [](const std::filesystem::path& folder) {
         const std::filesystem::path movie = SmallMovie(folder, "mjpeg", ".mov", 120, -1, 0);
         const auto [at, size] = PacketOfFrame(movie, 70);
         return Zeroed(movie, at, size);
     },
     120, true, "mjpeg"},
    {"OverwrittenMjpegAvi",
     [](const std::filesystem::path& folder) {
         return Overwritten(SmallMovie(folder, "mjpeg", ".avi", 150, -1, 0), {0.3, 0.6}, 3000);
     },
     150, true, "mjpeg"},
    {"OverwrittenMpeg4Part2Avi",
     [](const std::filesystem::path& folder) {
         return Overwritten(SmallMovie(folder, "mpeg4", ".avi", 150, 0, 12), {0.3, 0.6}, 1500);
     },
     150, true, "mpeg4"},
    {"OverwrittenSmallH264Mp4",
     [](const std::filesystem::path& folder) {
         return Overwritten(SmallMovie(folder, "libx264", ".mp4", 150, 2, 25), {0.3, 0.6}, 1500);
     },
     150, true},
    {"OverwrittenHevcTransportStream",
     [](const std::filesystem::path& folder) {
         return Overwritten(SmallMovie(folder, "libx265", ".ts", 150, 2, 25), {0.3, 0.6}, 1500);
     },
     150, false, "libx265"},
    {"OverwrittenMpeg2ProgramStream",
     [](const std::filesystem::path& folder) {
         return Overwritten(SmallMovie(folder, "mpeg2video", ".mpg", 150, 2, 15), {0.3, 0.6}, 1500);
     },
     150, false, "mpeg2video"},
    // Damage shortly after a keyframe, before the next ones: what the decoder keeps across a jump
    // (parameter sets, references) and across the keyframes read in order must not make the
    // frames after a later keyframe differ between a jump to it and a reading in order. Groups of
    // 25 frames with B-frames, and open groups of 30 whose keyframes are not IDR pictures.
    {"DamagedGroupBeforeKeyframesMatroska",
     [](const std::filesystem::path& folder) {
         return OverwrittenAtRandom(WritePipedMovie(folder, "m", GrainyRecipe(".mkv", 25, "-bf 2")),
                                    27853, 4096, 1);
     },
     300, false},
    {"DamagedGroupBeforeKeyframesMp4",
     [](const std::filesystem::path& folder) {
         return OverwrittenAtRandom(WritePipedMovie(folder, "m", GrainyRecipe(".mp4", 25, "-bf 2")),
                                    19934, 4096, 3);
     },
     300, true},
    {"DamagedGroupBeforeKeyframesTransportStream",
     [](const std::filesystem::path& folder) {
         return OverwrittenAtRandom(WritePipedMovie(folder, "m", GrainyRecipe(".ts", 25, "-bf 2")),
                                    27853, 4096, 1);
     },
     300, false},
    {"DamagedOpenGroupBeforeKeyframesMp4",
     [](const std::filesystem::path& folder) {
         return OverwrittenAtRandom(
             WritePipedMovie(folder, "m",
                             GrainyRecipe(".mp4", 30, "-bf 2 -x264-params open-gop=1")),
             51610, 4096, 1);
     },
     300, true},
    {"DamagedOpenGroupBeforeKeyframesTransportStream",
     [](const std::filesystem::path& folder) {
         return OverwrittenAtRandom(
             WritePipedMovie(folder, "m", GrainyRecipe(".ts", 30, "-bf 2 -x264-params open-gop=1")),
             19934, 4096, 3);
     },
     300, false},
    {"OverwrittenVp9Webm",
     [](const std::filesystem::path& folder) {
         // Little enough that the container's own structure stays readable.
         return Overwritten(SmallMovie(folder, "libvpx-vp9", ".webm", 150, -1, 25), {0.35, 0.65},
                            300);
     },
     150, false, "libvpx-vp9"},
    // Raw streams, without timestamps: frame i is the i-th picture shown, told by its packet's
    // picture order count. Pictures zeroed (which then do not decode at all) between two
    // keyframes, and on both sides of a keyframe; pictures overwritten (which decode damaged)
    // before a keyframe, and across one.
    {"RawH264ZeroedBetweenKeyframes",
     [](const std::filesystem::path& folder) {
         return PacketsZeroed(SmallMovie(folder, "libx264", ".h264", 150, 2, 30), 40, 3, 8);
     },
     150, true},
    {"RawH264ZeroedAcrossAKeyframe",
     [](const std::filesystem::path& folder) {
         return PacketsZeroed(SmallMovie(folder, "libx264", ".h264", 150, 2, 30), 56, 3, 8);
     },
     150, true},
    {"RawH264OverwrittenBeforeAKeyframe",
     [](const std::filesystem::path& folder) {
         return SlicesOverwritten(SmallMovie(folder, "libx264", ".h264", 150, 2, 30), 2, -3, -1);
     },
     150, true},
    // Open groups of pictures: the pictures after a keyframe that are shown before it refer to
    // the group before.
    {"RawHevcOpenGroupsZeroedBetweenKeyframes",
     [](const std::filesystem::path& folder) {
         return PacketsZeroed(SmallMovie(folder, "libx265", ".hevc", 150, 2, 30), 40, 3, 8);
     },
     150, true, "libx265"},
    {"RawHevcOpenGroupsZeroedAcrossAKeyframe",
     [](const std::filesystem::path& folder) {
         return PacketsZeroed(SmallMovie(folder, "libx265", ".hevc", 150, 2, 30), 56, 3, 8);
     },
     150, true, "libx265", false},
    {"RawHevcOpenGroupsOverwrittenAcrossAKeyframe",
     [](const std::filesystem::path& folder) {
         return SlicesOverwritten(SmallMovie(folder, "libx265", ".hevc", 150, 2, 30), 2, -2, 1);
     },
     150, true, "libx265"},
    {"RawHevcClosedGroupsZeroedAcrossAKeyframe",
     [](const std::filesystem::path& folder) {
         return PacketsZeroed(SmallMovie(folder, "libx265", ".hevc", 150, 2, 30, true), 56, 3, 8);
     },
     150, true, "libx265", false},
};

class DamagedMovie : public ::testing::TestWithParam<DamagedKind> {
protected:
    void SetUp() override {
        if (!testing_support::HasFfmpegEncoder(GetParam().encoder)) {
            GTEST_SKIP() << "ffmpeg has no encoder " << GetParam().encoder;
        }
        // As the program does: the errors the decoder logs tell of damage.
        SetUpFfmpegLog();
        m_movie = GetParam().make(m_folder.Path());
        ASSERT_EQ(m_capture.Open(m_movie.string()), OpenProblem::None);
        // The reading from the start that defines the frames.
        m_pictures = PicturesFromTheStart(m_movie, 2 * GetParam().frames);
        for (const cv::Mat& picture : m_pictures) {
            m_carried.push_back(picture.empty() ? -2 : testing_support::ReadFrameIndex(picture));
        }
    }

    // The index that frame `index` carries as reading from the start delivers it: -1 when
    // damage left it unreadable, -2 when the read was empty or past the end.
    int Carried(int index) const {
        return index >= 0 && index < static_cast<int>(m_carried.size()) ? m_carried[index] : -2;
    }

    // Reads at the capture's position and checks the frame delivered: the movie ends where
    // reading from the start ended, and nothing but damage leaves a frame out before that.
    void CheckedRead(const std::string& context) {
        const int asked = m_capture.NextIndex();
        const int frames = static_cast<int>(m_carried.size());
        cv::Mat frame;
        const ReadOutcome read = m_capture.Read(frame);
        if (read != ReadOutcome::Frame) {
            EXPECT_EQ(read, asked < frames ? ReadOutcome::Undecodable : ReadOutcome::Ended)
                << context << ": frame " << asked << " of " << frames;
            ++m_empty;
            return;
        }
        EXPECT_LT(asked, frames) << context;
        EXPECT_EQ(frame.cols, m_capture.FrameWidth()) << context;
        EXPECT_EQ(frame.rows, m_capture.FrameHeight()) << context;
        const int index = testing_support::ReadFrameIndex(frame);
        if (index >= 0) {
            ++m_delivered;
            EXPECT_EQ(index, Carried(asked)) << context << ": frame " << asked;
        }
        if (GetParam().packetsListed) {
            EXPECT_TRUE(index == asked || index == -1)
                << context << ": asked " << asked << ", got " << index;
        }
    }

    testing_support::TempFolder m_folder;
    std::filesystem::path m_movie;
    MovieCapture m_capture;
    std::vector<int> m_carried;
    std::vector<cv::Mat> m_pictures;  // as reading from the start delivers them
    int m_delivered = 0;
    int m_empty = 0;
};

TEST_P(DamagedMovie, ReadingFromTheStartDeliversEachFrameOnceInItsOrder) {
    int last = -1;
    int delivered = 0;
    for (size_t i = 0; i < m_carried.size(); ++i) {
        if (m_carried[i] >= 0) {
            EXPECT_GT(m_carried[i], last) << "frame " << i;
            last = m_carried[i];
            ++delivered;
        }
        if (GetParam().packetsListed) {
            EXPECT_TRUE(m_carried[i] < 0 || m_carried[i] == static_cast<int>(i))
                << "frame " << i << " carries " << m_carried[i];
        }
    }
    EXPECT_GT(delivered, GetParam().frames / 3);
    RecordProperty("delivered", delivered);
}

TEST_P(DamagedMovie, RandomSeeksDeliverTheFrameAskedOrNothing) {
    std::mt19937 random(0);
    std::uniform_int_distribution<int> anywhere(0, GetParam().frames - 1);
    for (int seek = 0; seek < 60; ++seek) {
        const int target = anywhere(random);
        m_capture.SeekFrame(target);
        const std::string context = "seek to " + std::to_string(target);
        CheckedRead(context);
        // And a few frames on from there.
        for (int more = 0; more < 3; ++more) {
            CheckedRead(context + " and on");
        }
    }
    EXPECT_GT(m_delivered, 0);
    RecordProperty("delivered", m_delivered);
    RecordProperty("empty", m_empty);
}

// Every frame sought from elsewhere in the movie gives the picture that reading in order gives, or
// nothing.
TEST_P(DamagedMovie, EverySeekGivesThePictureReadInOrderOrNothing) {
    const int frames = static_cast<int>(m_pictures.size());
    ASSERT_GT(frames, 0);
    m_capture.WaitForFrameTable(testing_support::kEventWait);
    int delivered = 0;
    // Each index once, in an order that jumps about the movie.
    for (int k = 0; k < frames; ++k) {
        const int index = static_cast<int>((static_cast<long long>(k) * 37) % frames);
        m_capture.SeekFrame(index);
        cv::Mat frame;
        const ReadOutcome read = m_capture.Read(frame);
        if (read != ReadOutcome::Frame) {
            EXPECT_EQ(read, ReadOutcome::Undecodable) << "frame " << index;
            continue;
        }
        ++delivered;
        if (!GetParam().concealedAlike) {
            const int carried = testing_support::ReadFrameIndex(frame);
            EXPECT_TRUE(carried == index || carried == -1)
                << "frame " << index << " carries " << carried;
            continue;
        }
        ASSERT_FALSE(m_pictures[index].empty())
            << "frame " << index << " carries " << testing_support::ReadFrameIndex(frame)
            << ", reading in order gave nothing";
        EXPECT_EQ(cv::norm(frame, m_pictures[index], cv::NORM_INF), 0)
            << "frame " << index << " carries " << testing_support::ReadFrameIndex(frame)
            << ", in order " << Carried(index);
    }
    EXPECT_GT(delivered, frames / 3);
}

// Read from the start while the frame table's scan lags far behind (as from a slow disk, or with
// the scanning thread starved on a busy machine), every frame is the one reading with the table
// ahead gives: where damage keeps frames from coming out, counting them would name the frames
// after otherwise than the table does.
TEST_P(DamagedMovie, ReadingAheadOfTheFrameTableGivesThePicturesReadInOrder) {
    ASSERT_TRUE(m_capture.WaitForFrameTable(testing_support::kEventWait));
    const std::shared_ptr<FrameIndexScan> complete = m_capture.FrameScan();
    const std::vector<cv::Mat> ahead =
        PicturesFromTheStart(m_movie, 2 * GetParam().frames, complete);
    const std::shared_ptr<FrameIndexScan> lagging =
        complete == nullptr ? nullptr
                            : FrameIndexScan::Start(m_movie.string(), complete->Stream(),
                                                    std::chrono::milliseconds(4));
    const std::vector<cv::Mat> behind =
        PicturesFromTheStart(m_movie, 2 * GetParam().frames, lagging);
    const auto carried = [](const cv::Mat& picture) {
        return picture.empty() ? -2 : testing_support::ReadFrameIndex(picture);
    };
    ASSERT_EQ(behind.size(), ahead.size());
    for (size_t i = 0; i < ahead.size(); ++i) {
        const std::string context = "frame " + std::to_string(i) + " carries " +
                                    std::to_string(carried(behind[i])) + ", with the table ahead " +
                                    std::to_string(carried(ahead[i]));
        ASSERT_EQ(behind[i].empty(), ahead[i].empty()) << context;
        if (!ahead[i].empty()) {
            EXPECT_EQ(cv::norm(behind[i], ahead[i], cv::NORM_INF), 0) << context;
        }
    }
}

// Reads every `step`-th frame as fast mode does, seeking each, and counts the pictures that differ
// from those reading from the start gave.
int FastModeDifferences(const std::filesystem::path& movie, const std::vector<cv::Mat>& pictures,
                        int step) {
    MovieCapture capture;
    if (capture.Open(movie.string()) != OpenProblem::None) {
        return -1;
    }
    capture.WaitForFrameTable(testing_support::kEventWait);
    int differ = 0;
    for (int index = 0; index < static_cast<int>(pictures.size()); index += step) {
        capture.SeekFrame(index);
        cv::Mat frame;
        if (capture.Read(frame) == ReadOutcome::Frame && !pictures[index].empty() &&
            cv::norm(frame, pictures[index], cv::NORM_INF) != 0) {
            ++differ;
        }
    }
    return differ;
}

TEST_P(DamagedMovie, FastModeReadsGiveThePicturesReadingFromTheStartGives) {
    for (const int step : {7, 40}) {
        EXPECT_EQ(FastModeDifferences(m_movie, m_pictures, step), 0) << "step " << step;
    }
}

INSTANTIATE_TEST_SUITE_P(Movies, DamagedMovie, ::testing::ValuesIn(kDamaged),
                         [](const ::testing::TestParamInfo<DamagedKind>& info) {
                             return std::string(info.param.name);
                         });

// A long group of pictures with a pyramid of B-frames, overwritten in places: on the way to a
// frame, fast mode leaves out frames that no other frame refers to, but where the decoder meets
// damage what it makes of the next frames depends on every frame before, so the pictures must
// still be those reading from the start gives. Two ways of damaging it: in one the decoder refuses
// whole packets, in the other it only logs the slices it conceals.
TEST(DamagedLongGroupOfPictures, FastModeReadsGiveThePicturesReadingFromTheStartGives) {
    if (!testing_support::HasFfmpegEncoder("libx264")) {
        GTEST_SKIP() << "ffmpeg has no encoder libx264";
    }
    const testing_support::TempFolder folder;
    const std::filesystem::path intact = folder.Path() / "intact.mp4";
    const std::string command =
        "ffmpeg -nostdin -hide_banner -loglevel error -y -f lavfi -i "
        "testsrc2=size=640x360:rate=30 -t 12 -c:v libx264 -x264-params "
        "keyint=250:bframes=5:b-pyramid=strict:weightp=2 '" +
        intact.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    for (const unsigned seed : {0u, 5u}) {
        SCOPED_TRACE(testing::Message() << "damage " << seed);
        std::string bytes = ReadBytes(intact);
        std::mt19937 random(seed);
        std::uniform_int_distribution<size_t> where(bytes.size() / 5, bytes.size() - 1);
        for (int place = 0; place < 3; ++place) {
            const size_t at = where(random);
            for (size_t i = at; i < std::min(bytes.size(), at + 2000); ++i) {
                bytes[i] = static_cast<char>(random() & 0xff);
            }
        }
        const std::filesystem::path movie =
            folder.Path() / ("damaged" + std::to_string(seed) + ".mp4");
        WriteBytes(movie, bytes);
        const std::vector<cv::Mat> pictures = PicturesFromTheStart(movie, 1000);
        ASSERT_GT(pictures.size(), 300u);
        for (const int step : {7, 40}) {
            EXPECT_EQ(FastModeDifferences(movie, pictures, step), 0) << "step " << step;
        }
    }
}

// A raw H.264 stream, without a container's timestamps, whose frames are its packets: where
// packets of a group of pictures do not decode, the decoder gives fewer frames than packets, and
// the group's next keyframe, known by its packet, puts the frames after it back in their places.
TEST(DamagedRawStream, FramesFromTheKeyframeAfterTheDamageAreTheirPackets) {
    if (!testing_support::HasFfmpegEncoder("libx264")) {
        GTEST_SKIP() << "ffmpeg has no encoder libx264";
    }
    SetUpFfmpegLog();
    const testing_support::TempFolder folder;
    // Keyframes every 25 frames; the packets zeroed lie between frames 70 and 90.
    const std::filesystem::path movie =
        PacketsZeroed(SmallMovie(folder.Path(), "libx264", ".h264", 150, 2, 25), 70, 6, 8);
    constexpr int kAfter = 100;  // the first keyframe after the damage
    const std::vector<cv::Mat> pictures = PicturesFromTheStart(movie, 300);
    ASSERT_EQ(pictures.size(), 150u);
    for (int index = kAfter; index < 150; ++index) {
        ASSERT_FALSE(pictures[index].empty()) << "frame " << index;
        EXPECT_EQ(testing_support::ReadFrameIndex(pictures[index]), index) << "frame " << index;
    }
    MovieCapture capture;
    ASSERT_EQ(capture.Open(movie.string()), OpenProblem::None);
    ASSERT_TRUE(capture.WaitForFrameTable(testing_support::kEventWait));
    EXPECT_EQ(capture.FrameCount(), 150);
    for (const int index : {120, kAfter, 149, kAfter + 7}) {
        capture.SeekFrame(index);
        cv::Mat frame;
        ASSERT_EQ(capture.Read(frame), ReadOutcome::Frame) << "frame " << index;
        EXPECT_EQ(testing_support::ReadFrameIndex(frame), index);
    }
}

}  // namespace
