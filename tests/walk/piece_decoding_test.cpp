// Fast mode's frames read by several decoders at once, each opening the movie anew and decoding a
// piece cut at keyframes, against the same walk on one decoder: the same frames kept, in the same
// order, with the same pictures byte for byte, the same frames found unreadable, on movies with
// B-frames, open groups of pictures and damage; and each picture kept the one that reading every
// frame in order gives, as normal mode reads them.
#include <gtest/gtest.h>

#include <QCryptographicHash>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "source/movie_capture.h"
#include "tests/support/event_wait.h"
#include "tests/support/packet_damage.h"
#include "tests/support/temp_folder.h"
#include "walk/frame_walk.h"

namespace {

// A small movie's pieces fit many at once: enough cores for several decoders on any machine.
constexpr int kCores = 8;

void Run(const std::string& command) {
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

std::filesystem::path Made(const std::filesystem::path& folder, const std::string& name,
                           const std::string& codec) {
    const std::filesystem::path movie = folder / name;
    Run("ffmpeg -nostdin -hide_banner -loglevel error -y -f lavfi -i testsrc2=s=320x240:r=30 "
        "-frames:v 240 -pix_fmt yuv420p " +
        codec + " '" + movie.string() + "'");
    return movie;
}

std::string Hash(const cv::Mat& picture) {
    const cv::Mat whole = picture.isContinuous() ? picture : picture.clone();
    return QCryptographicHash::hash(
               QByteArrayView(whole.data, static_cast<qsizetype>(whole.total() * whole.elemSize())),
               QCryptographicHash::Md5)
        .toHex()
        .toStdString();
}

// The capture's source, decoding in pieces as on a machine of kCores cores, or never.
class PieceSource final : public WalkSource {
public:
    PieceSource(MovieCapture& capture, bool pieces) : m_capture(capture), m_pieces(pieces) {}
    int FrameWidth() const override { return m_capture.FrameWidth(); }
    int FrameHeight() const override { return m_capture.FrameHeight(); }
    bool FrameTableComplete() const override { return m_capture.FrameTableComplete(); }
    int FrameCount() const override { return m_capture.FrameCount(); }
    void SeekFrame(int index) override { m_capture.SeekFrame(index); }
    ReadOutcome Grab() override { return m_capture.Grab(); }
    ReadOutcome RetrieveGrabbed(cv::Mat& frame) override {
        return m_capture.RetrieveGrabbed(frame);
    }
    ReadOutcome RetrieveGrabbedSized(cv::Mat& frame, cv::Size size) override {
        return m_capture.RetrieveGrabbedSized(frame, size);
    }
    ReadOutcome RetrieveGrabbedGrey(cv::Mat& grey, cv::Size size) override {
        return m_capture.RetrieveGrabbedGrey(grey, size);
    }
    std::unique_ptr<PieceDecoders> DecodeInPieces(const std::vector<int>& frames,
                                                  const std::vector<bool>& pictured,
                                                  const std::atomic<bool>& stop) override {
        if (!m_pieces) {
            return nullptr;
        }
        std::unique_ptr<PieceDecoders> decoders =
            m_capture.DecodeInPieces(frames, pictured, kCores, &stop);
        used = used || decoders != nullptr;
        return decoders;
    }
    bool used = false;

private:
    MovieCapture& m_capture;
    const bool m_pieces;
};

class HashingTarget final : public WalkTarget {
public:
    EmptyFrame OnEmptyFrame() const override { return EmptyFrame::Skip; }
    std::optional<platform::WriteFailure> Keep(cv::Mat&& frame, int index) override {
        kept.emplace_back(index, Hash(frame));
        frame.release();
        return std::nullopt;
    }
    std::vector<std::pair<int, std::string>> kept;
};

class NoDisplay final : public WalkDisplay {
public:
    bool WantsFrame(bool) override { return false; }
    void ShowFrame(cv::Mat&&) override {}
    void ShowProgress(const WalkProgress&) override {}
    void RepaintBar() override {}
};

struct Walked {
    std::vector<std::pair<int, std::string>> kept;
    std::vector<int> unreadable;
    WalkEnd end = WalkEnd::RangeDone;
    bool pieces = false;
};

Walked Walk(const std::filesystem::path& movie, int step, bool pieces) {
    MovieCapture capture;
    EXPECT_EQ(capture.Open(movie.string()), OpenProblem::None);
    EXPECT_TRUE(capture.WaitForFrameTable(testing_support::kEventWait));
    const std::atomic<int> startMark{0};
    std::atomic<int> position{0};
    const std::atomic<int> fastMode{1};
    const std::atomic<bool> stopped{false};
    std::atomic<bool> saveNow{false};
    const WalkShared shared{startMark, position, fastMode, stopped, saveNow};
    PieceSource source(capture, pieces);
    HashingTarget target;
    NoDisplay display;
    const WalkResult result = WalkFrames(
        source, {0, capture.FrameCount() - 1, step, nullptr, {}, nullptr}, shared, target, display);
    return {target.kept, result.unreadable.indices, result.end, source.used};
}

// Every frame read in order from the start on one decoder, as normal mode reads them: the hash of
// each frame's picture, empty for a frame that gives none.
std::vector<std::string> InOrder(const std::filesystem::path& movie) {
    MovieCapture capture;
    EXPECT_EQ(capture.Open(movie.string()), OpenProblem::None);
    EXPECT_TRUE(capture.WaitForFrameTable(testing_support::kEventWait));
    std::vector<std::string> hashes;
    cv::Mat frame;
    for (int i = 0; i < capture.FrameCount(); ++i) {
        hashes.push_back(capture.Read(frame) == ReadOutcome::Frame ? Hash(frame) : "");
    }
    return hashes;
}

struct PieceCase {
    const char* name;
    const char* file;  // the movie's name, its container by its extension
    const char* codec;
    // Packets zeroed: from the first, how many (none: an undamaged movie).
    int zeroFrom = 0;
    int zeroCount = 0;
};

// B-frames, three between references, and a keyframe every 24 frames.
constexpr const char* kH264 = "-c:v libx264 -preset veryfast -bf 3 -g 24";
constexpr const char* kOpenH264 =
    "-c:v libx264 -preset veryfast -bf 3 -g 24 -x264-params open-gop=1";

class PieceDecodingTest : public ::testing::TestWithParam<PieceCase> {};

TEST_P(PieceDecodingTest, GivesTheFramesOfOneDecoderByteForByte) {
    const PieceCase& c = GetParam();
    const testing_support::TempFolder folder;
    std::filesystem::path movie = Made(folder.Path(), c.file, c.codec);
    if (c.zeroCount > 0) {
        movie = testing_support::PacketsZeroed(movie, c.zeroFrom, c.zeroCount, 16);
    }
    const std::vector<std::string> inOrder = InOrder(movie);
    for (const int step : {5, 9, 13}) {
        SCOPED_TRACE("every " + std::to_string(step) + " frames");
        const Walked one = Walk(movie, step, false);
        const Walked several = Walk(movie, step, true);
        EXPECT_TRUE(several.pieces);
        ASSERT_FALSE(one.kept.empty());
        EXPECT_EQ(several.kept, one.kept);
        EXPECT_EQ(several.unreadable, one.unreadable);
        EXPECT_EQ(several.end, one.end);
        // Each frame kept is the picture that reading in order gives, whatever fast mode left
        // out on the way to it.
        for (const auto& [index, hash] : several.kept) {
            ASSERT_LT(static_cast<std::size_t>(index), inOrder.size());
            EXPECT_EQ(hash, inOrder[static_cast<std::size_t>(index)]) << "frame " << index;
        }
        // Damage makes frames on the way unreadable.
        EXPECT_EQ(one.unreadable.empty(), c.zeroCount == 0) << one.unreadable.size();
    }
}

INSTANTIATE_TEST_SUITE_P(Movies, PieceDecodingTest,
                         ::testing::Values(PieceCase{"BFrames", "b.mp4", kH264},
                                           PieceCase{"OpenGroups", "open.mkv", kOpenH264},
                                           PieceCase{"Mpeg2WithBFrames", "mpeg2.mpg",
                                                     "-c:v mpeg2video -q:v 3 -bf 2 -g 12"},
                                           PieceCase{"Damaged", "damaged.mp4", kH264, 30, 6},
                                           PieceCase{"DamagedOpenGroups", "damaged_open.mp4",
                                                     kOpenH264, 60, 10}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
