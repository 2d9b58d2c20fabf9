// Damage that FFmpeg finds (an error it logs, a picture it flags, a checksum of the stream that
// does not match) never gives a picture under a frame's name: every picture delivered, reading in
// order, by a seek to each frame, or as fast mode reads, is the undamaged movie's own picture of
// that frame, and the same frames are unreadable every way.
#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <set>

#include "source/ffmpeg_log.h"
#include "source/movie_capture.h"
#include "source/movie_decoder.h"
#include "tests/source/piped_movie.h"
#include "tests/support/crafted_movies.h"
#include "tests/support/event_wait.h"
#include "tests/support/packet_damage.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using testing_support::PipedMovieRecipe;

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A copy with `count` bytes changed in the middle of each of the given video packets (counted in
// the order they are stored): to noise, or to zeros (a stretch a download never filled).
fs::path Changed(const fs::path& movie, const std::vector<int>& packets, size_t count, bool zeros) {
    const std::vector<testing_support::ListedPacket> listed = testing_support::ListedPackets(movie);
    std::string bytes = ReadBytes(movie);
    std::mt19937 random(1);
    for (const int k : packets) {
        const testing_support::ListedPacket& packet = listed.at(static_cast<size_t>(k));
        const size_t at = packet.position + packet.size / 2;
        for (size_t i = at; i < at + count && i < packet.position + packet.size; ++i) {
            bytes[i] = zeros ? '\0' : static_cast<char>(bytes[i] ^ (1 + random() % 255));
        }
    }
    const fs::path damaged = movie.parent_path() / ("changed_" + movie.filename().string());
    std::ofstream(damaged, std::ios::binary) << bytes;
    return damaged;
}

// The errors FFmpeg's decoder logs and the pictures it flags, decoding the whole movie in order.
int DamageFfmpegFinds(const fs::path& movie) {
    MovieDecoder decoder;
    if (decoder.Open(movie.string()) != Demuxer::Result::Opened) {
        return -1;
    }
    int flagged = 0;
    while (decoder.DecodeNext()) {
        flagged += decoder.FrameDamaged() ? 1 : 0;
    }
    return decoder.Damage() + flagged;
}

// The pictures reading from the start gives; empty where a read gave none.
std::vector<cv::Mat> InOrder(const fs::path& movie) {
    std::vector<cv::Mat> pictures;
    MovieCapture capture;
    if (capture.Open(movie.string()) != OpenProblem::None) {
        return pictures;
    }
    for (;;) {
        const int asked = capture.NextIndex();
        cv::Mat frame;
        const ReadOutcome read = capture.Read(frame);
        if (read == ReadOutcome::Ended) {
            break;
        }
        EXPECT_TRUE(read == ReadOutcome::Frame || read == ReadOutcome::Undecodable);
        pictures.resize(static_cast<size_t>(asked) + 1);
        if (read == ReadOutcome::Frame) {
            pictures[static_cast<size_t>(asked)] = frame.clone();
        }
    }
    return pictures;
}

struct FlaggedKind {
    const char* name;
    const char* encoder;
    const char* extension;
    const char* options;
    int keyframeInterval;
    std::vector<int> packets;  // damaged, in the order they are stored
    bool zeros = false;        // the damage: zeros, or noise
};

void PrintTo(const FlaggedKind& kind, std::ostream* out) {
    *out << kind.name;
}

const FlaggedKind kFlagged[] = {
    // H.264 has no checksum: what its decoder logs tells the damage.
    {"H264Mp4", "libx264", ".mp4", "-bf 2", 50, {40, 100}},
    {"H264Matroska", "libx264", ".mkv", "-bf 2", 50, {40, 100}},
    // The decoder's MD5 of each picture, which FFmpeg checks only when asked to.
    {"HevcWithPictureHashesMov",
     "libx265",
     ".mov",
     "-bf 2 -x265-params hash=1:log-level=error",
     50,
     {40, 100}},
    // JPEG has no checksum either, and its decoder finds a stretch of noise only now and then.
    {"MjpegAvi", "mjpeg", ".avi", "-q:v 3", 1, {63, 89}, true},
    {"Mpeg2TransportStream", "mpeg2video", ".ts", "-bf 2 -q:v 3", 25, {40, 100}},
    {"Mpeg4Part2Avi", "mpeg4", ".avi", "-q:v 3", 25, {40, 100}},
};

class FlaggedDamage : public ::testing::TestWithParam<FlaggedKind> {
protected:
    void SetUp() override {
        // As the program does: the errors the decoder logs tell of damage.
        SetUpFfmpegLog();
        PipedMovieRecipe recipe;
        recipe.frames = 150;
        recipe.width = 320;
        recipe.height = 240;
        recipe.fps = 25;
        recipe.encoder = GetParam().encoder;
        recipe.extension = GetParam().extension;
        recipe.keyframeInterval = GetParam().keyframeInterval;
        // A grain that changes from frame to frame, as a camera's: damage hits a few frames.
        recipe.options = std::string(GetParam().options) + " -vf noise=alls=12:allf=t";
        const fs::path movie = testing_support::WritePipedMovie(m_folder.Path(), "m", recipe);
        m_undamaged = InOrder(movie);
        ASSERT_EQ(m_undamaged.size(), 150u);
        m_damaged = Changed(movie, GetParam().packets, 16, GetParam().zeros);
        ASSERT_GT(DamageFfmpegFinds(m_damaged), 0);
        ASSERT_EQ(m_capture.Open(m_damaged.string()), OpenProblem::None);
        ASSERT_TRUE(m_capture.WaitForFrameTable(testing_support::kEventWait));
    }

    // Counts a picture delivered as frame `index` that is not the undamaged movie's.
    void Check(const cv::Mat& picture, int index, const std::string& way) {
        ASSERT_LT(index, static_cast<int>(m_undamaged.size())) << way;
        if (cv::norm(picture, m_undamaged[static_cast<size_t>(index)], cv::NORM_INF) != 0) {
            m_wrong.push_back(way + " " + std::to_string(index));
        }
    }

    testing_support::TempFolder m_folder;
    std::vector<cv::Mat> m_undamaged;
    fs::path m_damaged;
    MovieCapture m_capture;
    std::vector<std::string> m_wrong;
};

TEST_P(FlaggedDamage,
       EveryPictureDeliveredIsTheUndamagedMoviesAndEveryWayTheSameFramesAreUnreadable) {
    const std::vector<cv::Mat> inOrder = InOrder(m_damaged);
    ASSERT_EQ(inOrder.size(), m_undamaged.size());
    std::set<int> unreadable;
    for (size_t i = 0; i < inOrder.size(); ++i) {
        if (inOrder[i].empty()) {
            unreadable.insert(static_cast<int>(i));
        } else {
            Check(inOrder[i], static_cast<int>(i), "in order");
        }
    }
    // The damage is told, not the whole movie.
    EXPECT_FALSE(unreadable.empty());
    EXPECT_GT(inOrder.size() - unreadable.size(), inOrder.size() / 3);
    // A seek to each frame once, in an order that jumps about the movie, as the preview and the
    // single frame read.
    const int frames = static_cast<int>(m_undamaged.size());
    std::set<int> unreadableBySeeks;
    for (int k = 0; k < frames; ++k) {
        const int index = static_cast<int>((static_cast<long long>(k) * 37) % frames);
        m_capture.SeekFrame(index);
        cv::Mat frame;
        const ReadOutcome read = m_capture.Read(frame);
        if (read == ReadOutcome::Frame) {
            Check(frame, index, "sought");
        } else {
            EXPECT_EQ(read, ReadOutcome::Undecodable) << index;
            unreadableBySeeks.insert(index);
        }
    }
    EXPECT_EQ(unreadableBySeeks, unreadable);
    // Fast mode: every 7th frame sought, from the start on.
    MovieCapture fast;
    ASSERT_EQ(fast.Open(m_damaged.string()), OpenProblem::None);
    fast.WaitForFrameTable(testing_support::kEventWait);
    for (int index = 0; index < frames; index += 7) {
        fast.SeekFrame(index);
        cv::Mat frame;
        if (fast.Read(frame) == ReadOutcome::Frame) {
            Check(frame, index, "fast");
        } else {
            EXPECT_TRUE(unreadable.contains(index)) << "fast " << index;
        }
    }
    std::string wrong;
    for (const std::string& at : m_wrong) {
        wrong += at + "; ";
    }
    EXPECT_TRUE(m_wrong.empty()) << "damaged pictures delivered: " << wrong;
    RecordProperty("unreadable", static_cast<int>(unreadable.size()));
}

INSTANTIATE_TEST_SUITE_P(Movies, FlaggedDamage, ::testing::ValuesIn(kFlagged),
                         [](const ::testing::TestParamInfo<FlaggedKind>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
