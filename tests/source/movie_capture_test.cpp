// The capture on movies whose timestamps, frame order and rotation are out of the ordinary:
// every read, after any seek, is checked against the index the frame carries.
#include <gtest/gtest.h>

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <random>

#include "source/movie_capture.h"
#include "tests/support/crafted_movies.h"
#include "tests/support/event_wait.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_movie.h"

namespace {

using testing_support::ConstantRateTimes;
using testing_support::CraftedMovieRecipe;
using testing_support::PiecewiseRateTimes;

// Frame times that jitter around 30 per second and now and then skip a frame, as a phone's do.
std::vector<double> PhoneTimes(int frames) {
    std::mt19937 random(7);
    std::uniform_real_distribution<double> jitter(-0.008, 0.008);
    std::vector<double> times;
    double time = 0.0;
    for (int i = 0; i < frames; ++i) {
        times.push_back(time);
        time += (i % 17 == 16 ? 2.0 : 1.0) / 30.0 + jitter(random);
    }
    return times;
}

struct MovieKind {
    const char* name;
    // Makes the movie in a folder and returns its path.
    std::filesystem::path (*make)(const std::filesystem::path& folder);
    int frames;
    std::string encoder;
};

// Test names and logs show the kind by its name.
void PrintTo(const MovieKind& kind, std::ostream* out) {
    *out << kind.name;
}

CraftedMovieRecipe Recipe(std::vector<double> times, int bFrames, int keyframeInterval,
                          const std::string& extension = ".mp4") {
    CraftedMovieRecipe recipe;
    recipe.times = std::move(times);
    recipe.bFrames = bFrames;
    recipe.keyframeInterval = keyframeInterval;
    recipe.extension = extension;
    return recipe;
}

const std::vector<std::pair<int, double>> k30Then15Then30 = {{60, 30.0}, {60, 15.0}, {60, 30.0}};

const MovieKind kKinds[] = {
    {"VariableRateH264",
     [](const std::filesystem::path& folder) {
         return WriteCraftedMovie(folder, "vfr",
                                  Recipe(PiecewiseRateTimes(k30Then15Then30), 3, 40));
     },
     180, "libx264"},
    {"VariableRateMatroska",
     [](const std::filesystem::path& folder) {
         return WriteCraftedMovie(folder, "vfr",
                                  Recipe(PiecewiseRateTimes(k30Then15Then30), 3, 40, ".mkv"));
     },
     180, "libx264"},
    {"PhoneLikeTimestamps",
     [](const std::filesystem::path& folder) {
         return WriteCraftedMovie(folder, "phone", Recipe(PhoneTimes(150), 2, 30, ".mov"));
     },
     150, "libx264"},
    {"LateStartWithBFrames",
     [](const std::filesystem::path& folder) {
         CraftedMovieRecipe recipe = Recipe(ConstantRateTimes(150, 30000.0 / 1001.0), 3, 50);
         recipe.startSeconds = 1.0;
         return WriteCraftedMovie(folder, "late", recipe);
     },
     150, "libx264"},
    // Frames at 29.97 per second on a grid of 1/25 s: some share a timestamp.
    {"RepeatedTimestamps",
     [](const std::filesystem::path& folder) {
         CraftedMovieRecipe recipe = Recipe(ConstantRateTimes(120, 30000.0 / 1001.0), 2, 30);
         recipe.timeBase = "1/25";
         return WriteCraftedMovie(folder, "coarse", recipe);
     },
     120, "libx264"},
    {"LongKeyframeDistance",
     [](const std::filesystem::path& folder) {
         return WriteCraftedMovie(folder, "longgop", Recipe(ConstantRateTimes(200, 30.0), 3, 250));
     },
     200, "libx264"},
    // A phone's HEVC: 10 bits per sample, jittering timestamps, B-frames.
    {"Hevc10BitPhoneLike",
     [](const std::filesystem::path& folder) {
         CraftedMovieRecipe recipe = Recipe(PhoneTimes(120), 3, 30, ".mov");
         recipe.encoder = "libx265";
         recipe.pixelFormat = "yuv420p10le";
         return WriteCraftedMovie(folder, "hevc", recipe);
     },
     120, "libx265"},
    // Rows whose length is no multiple of 4 bytes, and odd chroma planes.
    {"Vp9OddSizeWebm",
     [](const std::filesystem::path& folder) {
         CraftedMovieRecipe recipe = Recipe(ConstantRateTimes(100, 24.0), -1, 40, ".webm");
         recipe.encoder = "libvpx-vp9";
         recipe.width = 161;
         recipe.height = 121;
         return WriteCraftedMovie(folder, "vp9", recipe);
     },
     100, "libvpx-vp9"},
    {"Av1Matroska",
     [](const std::filesystem::path& folder) {
         CraftedMovieRecipe recipe = Recipe(ConstantRateTimes(60, 30.0), -1, 25, ".mkv");
         recipe.encoder = "libaom-av1";
         return WriteCraftedMovie(folder, "av1", recipe);
     },
     60, "libaom-av1"},
    // A camcorder's or a broadcast recording's container: no index, timestamps from 1.4 s.
    {"H264InMpegTransportStream",
     [](const std::filesystem::path& folder) {
         return WriteCraftedMovie(folder, "camcorder",
                                  Recipe(ConstantRateTimes(120, 30000.0 / 1001.0), 2, 30, ".ts"));
     },
     120, "libx264"},
    // A DVD's: MPEG-2 with B-frames in a program stream.
    {"Mpeg2ProgramStream",
     [](const std::filesystem::path& folder) {
         CraftedMovieRecipe recipe = Recipe(ConstantRateTimes(90, 25.0), 2, 15, ".vob");
         recipe.encoder = "mpeg2video";
         return WriteCraftedMovie(folder, "dvd", recipe);
     },
     90, "mpeg2video"},
    {"Mpeg4WithBFramesInAvi",
     [](const std::filesystem::path& folder) {
         CraftedMovieRecipe recipe;
         recipe.times = ConstantRateTimes(120, 25.0);
         recipe.encoder = "mpeg4";
         recipe.extension = ".avi";
         recipe.bFrames = 2;
         recipe.keyframeInterval = 12;
         return WriteCraftedMovie(folder, "divx", recipe);
     },
     120, "mpeg4"},
    {"IndexedMjpegAvi",
     [](const std::filesystem::path& folder) {
         testing_support::MovieRecipe recipe;
         recipe.frames = 90;
         recipe.width = 160;
         recipe.height = 120;
         return testing_support::WriteIndexedMovie(folder, "mjpeg", recipe);
     },
     90, ""},
    {"IndexedMpeg4Mp4",
     [](const std::filesystem::path& folder) {
         testing_support::MovieRecipe recipe;
         recipe.frames = 90;
         recipe.width = 160;
         recipe.height = 120;
         recipe.fourcc = "mp4v";
         recipe.extension = ".mp4";
         return testing_support::WriteIndexedMovie(folder, "mp4v", recipe);
     },
     90, ""},
};

// The movies are made once and shared by every case.
class MovieCaptureTest : public ::testing::TestWithParam<MovieKind> {
public:
    static void SetUpTestSuite() { s_folder = std::make_unique<testing_support::TempFolder>(); }
    static void TearDownTestSuite() {
        s_paths.clear();
        s_folder.reset();
    }

protected:
    void SetUp() override {
        const MovieKind& kind = GetParam();
        if (!kind.encoder.empty() && !testing_support::HasFfmpegEncoder(kind.encoder)) {
            GTEST_SKIP() << "ffmpeg has no encoder " << kind.encoder;
        }
        auto found = s_paths.find(kind.name);
        if (found == s_paths.end()) {
            found = s_paths.emplace(kind.name, kind.make(s_folder->Path())).first;
        }
        ASSERT_EQ(m_capture.Open(found->second.string()), OpenProblem::None);
        // The frame table is read on a thread of its own: the count is exact once it is done.
        ASSERT_TRUE(m_capture.WaitForFrameTable(testing_support::kEventWait));
    }

    int Frames() const { return GetParam().frames; }

    // Seeks to `index`, reads, and returns the index the frame carries (-1: none, -2: empty).
    int SeekAndRead(int index) {
        m_capture.SeekFrame(index);
        return ReadNext();
    }
    int ReadNext() {
        cv::Mat frame;
        if (m_capture.Read(frame) != ReadOutcome::Frame) {
            return -2;
        }
        return testing_support::ReadFrameIndex(frame);
    }

    static std::unique_ptr<testing_support::TempFolder> s_folder;
    static std::map<std::string, std::filesystem::path> s_paths;
    MovieCapture m_capture;
};

std::unique_ptr<testing_support::TempFolder> MovieCaptureTest::s_folder;
std::map<std::string, std::filesystem::path> MovieCaptureTest::s_paths;

TEST_P(MovieCaptureTest, ReadingFromTheStartDeliversEveryFrameOnce) {
    EXPECT_EQ(m_capture.FrameCount(), Frames());
    for (int i = 0; i < Frames(); ++i) {
        ASSERT_EQ(ReadNext(), i);
        ASSERT_EQ(m_capture.NextIndex(), i + 1);
    }
    EXPECT_EQ(ReadNext(), -2);
}

TEST_P(MovieCaptureTest, EverySeekDeliversTheFrameAsked) {
    std::mt19937 random(11);
    std::uniform_int_distribution<int> anywhere(0, Frames() - 1);
    std::vector<int> targets = {0, Frames() - 1, 1, Frames() / 2, Frames() / 2 - 1, Frames() - 2};
    for (int i = 0; i < 40; ++i) {
        targets.push_back(anywhere(random));
    }
    for (int target : targets) {
        ASSERT_EQ(SeekAndRead(target), target) << "seek to " << target;
        ASSERT_EQ(m_capture.NextIndex(), target + 1);
        // A further read goes on from there.
        if (target + 1 < Frames()) {
            ASSERT_EQ(ReadNext(), target + 1) << "read after seek to " << target;
        }
    }
}

TEST_P(MovieCaptureTest, AWalkFromGridFrameToGridFrameDeliversEachOne) {
    for (int step : {1, 7, 45}) {
        for (int index = 3; index < Frames(); index += step) {
            ASSERT_EQ(SeekAndRead(index), index) << "step " << step;
        }
    }
    // Past the last frame there is nothing, and the capture still finds its way back.
    EXPECT_EQ(SeekAndRead(Frames()), -2);
    EXPECT_EQ(SeekAndRead(Frames() + 50), -2);
    EXPECT_EQ(SeekAndRead(-1), -2);
    EXPECT_EQ(SeekAndRead(Frames() - 1), Frames() - 1);
    EXPECT_EQ(SeekAndRead(2), 2);
}

TEST_P(MovieCaptureTest, GrabbingPassesOverFrames) {
    m_capture.SeekFrame(Frames() / 2);
    ASSERT_EQ(m_capture.Grab(), ReadOutcome::Frame);
    ASSERT_EQ(m_capture.Grab(), ReadOutcome::Frame);
    EXPECT_EQ(m_capture.NextIndex(), Frames() / 2 + 2);
    EXPECT_EQ(ReadNext(), Frames() / 2 + 2);
    m_capture.SeekFrame(Frames() - 1);
    EXPECT_EQ(m_capture.Grab(), ReadOutcome::Frame);
    EXPECT_EQ(m_capture.Grab(), ReadOutcome::Ended);
}

TEST_P(MovieCaptureTest, EachReadSaysWhatItFound) {
    cv::Mat frame;
    // Past the last frame the movie has ended, at once however far past, and the position stays.
    for (const int past : {Frames(), Frames() + 1, Frames() + 5000}) {
        m_capture.SeekFrame(past);
        EXPECT_EQ(m_capture.Read(frame), ReadOutcome::Ended) << "frame " << past;
        EXPECT_TRUE(frame.empty());
        EXPECT_EQ(m_capture.Grab(), ReadOutcome::Ended) << "frame " << past;
        EXPECT_EQ(m_capture.NextIndex(), past);
    }
    // Before the first frame there is nothing, one index after the other.
    m_capture.SeekFrame(-2);
    EXPECT_EQ(m_capture.Read(frame), ReadOutcome::BeforeStart);
    EXPECT_TRUE(frame.empty());
    EXPECT_EQ(m_capture.Grab(), ReadOutcome::BeforeStart);
    EXPECT_EQ(m_capture.NextIndex(), 0);
    EXPECT_EQ(ReadNext(), 0);
    // The last frame, grabbed and then converted, and after it the end.
    m_capture.SeekFrame(Frames() - 1);
    ASSERT_EQ(m_capture.Grab(), ReadOutcome::Frame);
    ASSERT_EQ(m_capture.RetrieveGrabbed(frame), ReadOutcome::Frame);
    EXPECT_EQ(testing_support::ReadFrameIndex(frame), Frames() - 1);
    EXPECT_EQ(m_capture.Read(frame), ReadOutcome::Ended);
    EXPECT_EQ(m_capture.NextIndex(), Frames());
}

TEST_P(MovieCaptureTest, ReopeningStartsAtTheFirstFrame) {
    ASSERT_EQ(SeekAndRead(Frames() - 5), Frames() - 5);
    ASSERT_EQ(m_capture.Open(s_paths.at(GetParam().name).string()), OpenProblem::None);
    EXPECT_EQ(m_capture.NextIndex(), 0);
    EXPECT_EQ(ReadNext(), 0);
    m_capture.Release();
    EXPECT_FALSE(m_capture.IsOpened());
    EXPECT_EQ(ReadNext(), -2);
}

INSTANTIATE_TEST_SUITE_P(Movies, MovieCaptureTest, ::testing::ValuesIn(kKinds),
                         [](const ::testing::TestParamInfo<MovieKind>& info) {
                             return std::string(info.param.name);
                         });

// Rotation metadata: frames come upright, as a player shows them.
class RotatedMovieTest : public ::testing::TestWithParam<int> {};

TEST_P(RotatedMovieTest, FramesComeUprightAsAPlayerShowsThem) {
    if (!testing_support::HasFfmpegEncoder("libx264")) {
        GTEST_SKIP() << "ffmpeg has no encoder libx264";
    }
    testing_support::TempFolder folder;
    CraftedMovieRecipe recipe;
    recipe.width = 120;  // portrait
    recipe.height = 160;
    recipe.times = ConstantRateTimes(40, 30.0);
    recipe.rotation = GetParam();
    recipe.keyframeInterval = 10;
    const std::filesystem::path movie = WriteCraftedMovie(folder.Path(), "turned", recipe);

    // The ffmpeg command turns the picture as players do.
    const std::filesystem::path shown = folder.Path() / "shown.png";
    ASSERT_TRUE(testing_support::DecodeFirstFrameWithFfmpeg(movie, shown));
    EXPECT_EQ(testing_support::ReadImageFileIndex(shown), 0);

    MovieCapture capture;
    ASSERT_EQ(capture.Open(movie.string()), OpenProblem::None);
    EXPECT_EQ(capture.FrameWidth(), 120);
    EXPECT_EQ(capture.FrameHeight(), 160);
    for (int index : {0, 1, 25, 12, 39}) {
        capture.SeekFrame(index);
        cv::Mat frame;
        ASSERT_EQ(capture.Read(frame), ReadOutcome::Frame);
        EXPECT_EQ(frame.cols, 120);
        EXPECT_EQ(frame.rows, 160);
        EXPECT_EQ(testing_support::ReadFrameIndex(frame), index);
    }
}

INSTANTIATE_TEST_SUITE_P(Rotations, RotatedMovieTest, ::testing::Values(0, 90, 180, 270));

}  // namespace

namespace {

// A DVD's stream carries timestamps on few pictures; the table infers the rest, so a seek far
// ahead jumps to a keyframe instead of decoding everything before it.
TEST(ProgramStreamSeek, JumpsToAKeyframeThoughMostTimestampsAreMissing) {
    if (!testing_support::HasFfmpegEncoder("mpeg2video")) {
        GTEST_SKIP() << "ffmpeg has no encoder mpeg2video";
    }
    const testing_support::TempFolder folder;
    CraftedMovieRecipe recipe = Recipe(ConstantRateTimes(150, 25.0), 2, 15, ".vob");
    recipe.encoder = "mpeg2video";
    MovieCapture capture;
    ASSERT_EQ(capture.Open(WriteCraftedMovie(folder.Path(), "dvd", recipe).string()),
              OpenProblem::None);
    ASSERT_TRUE(capture.WaitForFrameTable(testing_support::kEventWait));
    ASSERT_TRUE(capture.FrameTableComplete());
    EXPECT_EQ(capture.FrameCount(), 150);

    cv::Mat frame;
    for (const int target : {140, 40, 100}) {
        const MovieCapture::Counters before = capture.Work();
        capture.SeekFrame(target);
        ASSERT_EQ(capture.Read(frame), ReadOutcome::Frame);
        EXPECT_EQ(testing_support::ReadFrameIndex(frame), target);
        EXPECT_EQ(capture.Work().restarts, before.restarts) << "seek to " << target;
        // A program stream has no index: its seek may land a keyframe early.
        EXPECT_LE(capture.Work().decoded - before.decoded, 2 * 15 + 5) << "seek to " << target;
    }
}

TEST(FrameTableHandler, RunsWhenTheTableOfEachOpenedMovieIsComplete) {
    testing_support::TempFolder folder;
    testing_support::MovieRecipe recipe;
    recipe.frames = 20;
    recipe.width = 160;
    recipe.height = 120;
    const std::string movie =
        testing_support::WriteIndexedMovie(folder.Path(), "m", recipe).string();
    std::mutex mutex;
    std::condition_variable called;
    int calls = 0;
    MovieCapture capture;
    capture.SetFrameTableHandler([&] {
        std::lock_guard lock(mutex);
        ++calls;
        called.notify_all();
    });
    for (int opening = 1; opening <= 2; ++opening) {
        ASSERT_EQ(capture.Open(movie), OpenProblem::None);
        ASSERT_TRUE(capture.WaitForFrameTable(testing_support::kEventWait));
        EXPECT_TRUE(capture.FrameTableComplete());
        EXPECT_EQ(capture.FrameCount(), 20);
        // The handler runs once the table is done, on the scanning thread.
        std::unique_lock lock(mutex);
        EXPECT_TRUE(
            called.wait_for(lock, testing_support::kEventWait, [&] { return calls >= opening; }));
        EXPECT_EQ(calls, opening);
    }
    capture.Release();
    EXPECT_FALSE(capture.FrameTableComplete());
    EXPECT_EQ(capture.FrameCount(), 0);
}

}  // namespace

namespace {

// MPEG transport and program streams have no index: a seek into the first group of pictures
// leaves keyframe jumps working for every later seek, backward and forward.
struct MpegStreamKind {
    const char* name;
    const char* encoder;
    const char* extension;
    int keyframeInterval;
};

void PrintTo(const MpegStreamKind& kind, std::ostream* out) {
    *out << kind.name;
}

class MpegStreamSeek : public ::testing::TestWithParam<MpegStreamKind> {
protected:
    static constexpr int kFrames = 150;

    void SetUp() override {
        const MpegStreamKind& kind = GetParam();
        if (!testing_support::HasFfmpegEncoder(kind.encoder)) {
            GTEST_SKIP() << "ffmpeg has no encoder " << kind.encoder;
        }
        CraftedMovieRecipe recipe =
            Recipe(ConstantRateTimes(kFrames, 25.0), 2, kind.keyframeInterval, kind.extension);
        recipe.encoder = kind.encoder;
        ASSERT_EQ(m_capture.Open(WriteCraftedMovie(m_folder.Path(), "stream", recipe).string()),
                  OpenProblem::None);
        ASSERT_TRUE(m_capture.WaitForFrameTable(testing_support::kEventWait));
        ASSERT_TRUE(m_capture.FrameTableComplete());
        ASSERT_EQ(m_capture.FrameCount(), kFrames);
    }

    // The frame asked for comes after one jump at the most, without starting again.
    void SeekAndRead(int target) {
        const MovieCapture::Counters before = m_capture.Work();
        m_capture.SeekFrame(target);
        cv::Mat frame;
        ASSERT_EQ(m_capture.Read(frame), ReadOutcome::Frame) << "seek to " << target;
        EXPECT_EQ(testing_support::ReadFrameIndex(frame), target) << "seek to " << target;
        EXPECT_EQ(m_capture.Work().restarts, 0) << "seek to " << target;
        EXPECT_LE(m_capture.Work().jumps - before.jumps, 1) << "seek to " << target;
    }

    const testing_support::TempFolder m_folder;
    MovieCapture m_capture;
};

TEST_P(MpegStreamSeek, SeeksJumpToKeyframesAfterASeekIntoTheFirstGroupOfPictures) {
    for (const int target : {100, 3, 120, 40, 7, 90, 60, 1, 145, 31, 75, 0, 110}) {
        SeekAndRead(target);
    }
}

// Program streams carry a timestamp only on the first picture that begins in each pack, and a
// pack may begin inside a picture: every frame, the ones just after a keyframe included, is
// still reached with one jump.
TEST_P(MpegStreamSeek, EveryFrameIsReachedWithOneJump) {
    // From the end backwards, so that every seek jumps.
    for (int target = kFrames - 1; target >= 0; --target) {
        ASSERT_NO_FATAL_FAILURE(SeekAndRead(target));
    }
}

INSTANTIATE_TEST_SUITE_P(Containers, MpegStreamSeek,
                         ::testing::Values(MpegStreamKind{"H264Ts", "libx264", ".ts", 30},
                                           MpegStreamKind{"H264M2ts", "libx264", ".m2ts", 30},
                                           MpegStreamKind{"Mpeg2Ts", "mpeg2video", ".ts", 15},
                                           MpegStreamKind{"Mpeg2Vob", "mpeg2video", ".vob", 15}),
                         [](const ::testing::TestParamInfo<MpegStreamKind>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace

namespace {

// On the way to a frame further on, as fast mode goes, the frames that no other frame refers to
// are not decoded; every frame asked for still comes, and is the one asked for.
struct PassingOverKind {
    const char* name;
    const char* encoder;
    const char* extension;
};

void PrintTo(const PassingOverKind& kind, std::ostream* out) {
    *out << kind.name;
}

class PassingOver : public ::testing::TestWithParam<PassingOverKind> {};

TEST_P(PassingOver, FramesNoOtherFrameRefersToAreNotDecoded) {
    const PassingOverKind& kind = GetParam();
    if (!testing_support::HasFfmpegEncoder(kind.encoder)) {
        GTEST_SKIP() << "ffmpeg has no encoder " << kind.encoder;
    }
    const testing_support::TempFolder folder;
    constexpr int kFrames = 150;
    // One group of pictures, so that every frame asked for is reached by decoding forward.
    CraftedMovieRecipe recipe =
        Recipe(ConstantRateTimes(kFrames, 25.0), 3, kFrames, kind.extension);
    recipe.encoder = kind.encoder;
    recipe.timeBase = "1/25";  // MPEG-4 Part 2 takes no finer one
    MovieCapture capture;
    ASSERT_EQ(capture.Open(WriteCraftedMovie(folder.Path(), "gop", recipe).string()),
              OpenProblem::None);
    ASSERT_TRUE(capture.WaitForFrameTable(testing_support::kEventWait));
    ASSERT_TRUE(capture.FrameTableComplete());

    cv::Mat frame;
    for (int target = 0; target < kFrames; target += 15) {
        capture.SeekFrame(target);
        ASSERT_EQ(capture.Read(frame), ReadOutcome::Frame) << "seek to " << target;
        ASSERT_EQ(testing_support::ReadFrameIndex(frame), target) << "seek to " << target;
    }
    // Three B-frames in four frames, most of them referred to by none.
    EXPECT_LT(capture.Work().decoded, kFrames * 3 / 4);
    EXPECT_EQ(capture.Work().restarts, 0);
    RecordProperty("decoded", capture.Work().decoded);
}

INSTANTIATE_TEST_SUITE_P(Codecs, PassingOver,
                         ::testing::Values(PassingOverKind{"H264", "libx264", ".mp4"},
                                           PassingOverKind{"Mpeg2Ts", "mpeg2video", ".ts"},
                                           PassingOverKind{"Mpeg4Part2", "mpeg4", ".mp4"}),
                         [](const ::testing::TestParamInfo<PassingOverKind>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace

namespace {

// Raw elementary streams, as cameras and drones write them: no container, no timestamps, one
// packet per frame; the frames are counted by their packets.
class RawStream : public ::testing::TestWithParam<const char*> {};

TEST_P(RawStream, CountsItsFramesByTheirPacketsAndDeliversEachOne) {
    const std::string encoder = GetParam();
    if (!testing_support::HasFfmpegEncoder(encoder)) {
        GTEST_SKIP() << "ffmpeg has no encoder " << encoder;
    }
    const testing_support::TempFolder folder;
    constexpr int kFrames = 60;
    CraftedMovieRecipe recipe =
        Recipe(ConstantRateTimes(kFrames, 25.0), 2, 20, encoder == "libx264" ? ".h264" : ".hevc");
    recipe.encoder = encoder;
    MovieCapture capture;
    ASSERT_EQ(capture.Open(WriteCraftedMovie(folder.Path(), "raw", recipe).string()),
              OpenProblem::None);
    ASSERT_TRUE(capture.WaitForFrameTable(testing_support::kEventWait));
    EXPECT_EQ(capture.FrameCount(), kFrames);
    cv::Mat frame;
    for (int index = 0; index < kFrames; ++index) {
        ASSERT_EQ(capture.Read(frame), ReadOutcome::Frame) << "frame " << index;
        EXPECT_EQ(testing_support::ReadFrameIndex(frame), index);
    }
    EXPECT_EQ(capture.Read(frame), ReadOutcome::Ended);
    // Back again: by a jump to the keyframe before, found by its packet's place in the file.
    capture.SeekFrame(25);
    ASSERT_EQ(capture.Read(frame), ReadOutcome::Frame);
    EXPECT_EQ(testing_support::ReadFrameIndex(frame), 25);
    EXPECT_EQ(capture.Work().restarts, 0);
}

INSTANTIATE_TEST_SUITE_P(Codecs, RawStream, ::testing::Values("libx264", "libx265"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param) == "libx264" ? "H264" : "Hevc";
                         });

// MPEG-4 Part 2 in AVI, without B-frames: the file's index is its frame table, so that fast
// mode jumps from keyframe to keyframe instead of decoding every frame on the way.
TEST(Mpeg4Part2InAvi, FastModeDecodesFewerFramesThanItPassesOver) {
    if (!testing_support::HasFfmpegEncoder("mpeg4")) {
        GTEST_SKIP() << "ffmpeg has no encoder mpeg4";
    }
    const testing_support::TempFolder folder;
    constexpr int kFrames = 240;
    CraftedMovieRecipe recipe = Recipe(ConstantRateTimes(kFrames, 25.0), 0, 12, ".avi");
    recipe.encoder = "mpeg4";
    recipe.timeBase = "1/25";
    MovieCapture capture;
    ASSERT_EQ(capture.Open(WriteCraftedMovie(folder.Path(), "divx", recipe).string()),
              OpenProblem::None);
    ASSERT_TRUE(capture.WaitForFrameTable(testing_support::kEventWait));
    ASSERT_TRUE(capture.FrameTableComplete());
    EXPECT_EQ(capture.FrameCount(), kFrames);
    cv::Mat frame;
    for (int target = 0; target < kFrames; target += 50) {
        capture.SeekFrame(target);
        ASSERT_EQ(capture.Read(frame), ReadOutcome::Frame) << "seek to " << target;
        ASSERT_EQ(testing_support::ReadFrameIndex(frame), target) << "seek to " << target;
    }
    EXPECT_LT(capture.Work().decoded, kFrames / 2);
    EXPECT_EQ(capture.Work().restarts, 0);
}

}  // namespace
