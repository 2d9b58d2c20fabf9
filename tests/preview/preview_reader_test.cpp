// The preview's reader on its own thread against real movies whose frames carry their index:
// what it hands out is the frame it says, the newest request wins, steps back come from its
// cache, and nothing of a movie replaced or a read cut short is ever handed out.
#include <gtest/gtest.h>

#include <QTest>
#include <atomic>
#include <mutex>
#include <optional>
#include <vector>

#include "preview/preview_reader.h"
#include "tests/preview/preview_movies.h"
#include "tests/support/crafted_movies.h"
#include "tests/support/event_wait.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_movie.h"

namespace testing_support {
namespace {

constexpr auto kKey = PreviewPrecision::Keyframe;
constexpr auto kExact = PreviewPrecision::Exact;
constexpr auto kStep = PreviewMove::Step;

// The reader with the frames it hands out gathered as they come, as the window takes them.
class Reader : public ::testing::Test {
protected:
    void SetUp() override {
        if (!HasFfmpegEncoder("libx264")) {
            GTEST_SKIP() << "ffmpeg has no encoder libx264";
        }
    }

    // Waits until the reader is idle, gathering every frame handed out on the way.
    bool Settle() {
        return QTest::qWaitFor(
            [&] {
                Gather();
                return reader.Idle();
            },
            kEventWaitMs);
    }
    void Gather() {
        while (std::optional<PreviewFrame> frame = reader.Take()) {
            taken.push_back(std::move(*frame));
        }
    }
    // Every frame handed out carries the index it says, at the precision it says.
    void ExpectTruthful() {
        for (const PreviewFrame& frame : taken) {
            if (frame.outcome != ReadOutcome::Frame) {
                continue;
            }
            EXPECT_EQ(ReadFrameIndex(frame.picture), frame.index);
            if (frame.precision == kExact) {
                EXPECT_EQ(frame.index, frame.position);
            } else {
                EXPECT_LT(frame.index, frame.position);
                EXPECT_EQ(frame.index % kShortGop, 0);
            }
        }
    }
    // Keyframe and exact requests on the movie of ShortGopMovie, opened: each frame handed out
    // is the one it says.
    void ExpectKeyframesAndExactFramesAsAsked();

    std::atomic<int> readySignals{0};
    PreviewReader reader{[this] { ++readySignals; }};
    std::vector<PreviewFrame> taken;
};

void Reader::ExpectKeyframesAndExactFramesAsAsked() {
    const struct {
        int position;
        PreviewPrecision precision;
        int index;
        PreviewPrecision given;
    } cases[] = {
        {100, kKey, 90, kKey},      {100, kExact, 100, kExact}, {200, kKey, 180, kKey},
        {180, kKey, 180, kExact},   {45, kExact, 45, kExact},   {47, kKey, 47, kExact},
        {239, kExact, 239, kExact}, {5, kKey, 0, kKey},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.position << (c.precision == kKey ? " key" : " exact"));
        taken.clear();
        reader.Request(c.position, c.precision);
        ASSERT_TRUE(Settle());
        ASSERT_EQ(taken.size(), 1u);
        EXPECT_EQ(taken[0].outcome, ReadOutcome::Frame);
        EXPECT_EQ(taken[0].index, c.index);
        EXPECT_EQ(taken[0].precision, c.given);
        EXPECT_EQ(ReadFrameIndex(taken[0].picture), c.index);
        EXPECT_EQ(taken[0].movie, 1);
    }
    // Past the end there is no picture, and it says why.
    taken.clear();
    reader.Request(kShortGopFrames + 5, kExact);
    ASSERT_TRUE(Settle());
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0].outcome, ReadOutcome::Ended);
    EXPECT_TRUE(taken[0].picture.empty());
}

TEST_F(Reader, HandsOutTheKeyframeOrTheExactFrameItSays) {
    reader.Open(ShortGopMovie().string());
    ExpectKeyframesAndExactFramesAsAsked();
}

// As the window opens it: with the window's capture's frame table, which the window then lets go
// of (another movie opened there) while the reader goes on with this one.
TEST_F(Reader, ReadsTheFrameTableOfTheCaptureItIsGiven) {
    MovieCapture window;
    ASSERT_EQ(window.Open(ShortGopMovie().string()), OpenProblem::None);
    reader.Open(ShortGopMovie().string(), window.FrameScan());
    window.Release();
    ExpectKeyframesAndExactFramesAsAsked();
}

TEST_F(Reader, TheNewestRequestWins) {
    reader.Open(ShortGopMovie().string());
    // Requests as a moving line sends them, none waited for: only the last one must be answered
    // exactly, and nothing handed out on the way is another frame than it says.
    const int positions[] = {10, 200, 37, 150, 151, 152, 80, 233, 119};
    for (int round = 0; round < 3; ++round) {
        taken.clear();
        for (int position : positions) {
            reader.Request(position + round, kKey);
            reader.Request(position + round, kExact);
        }
        ASSERT_TRUE(Settle());
        ASSERT_FALSE(taken.empty());
        ExpectTruthful();
        EXPECT_EQ(taken.back().index, positions[8] + round);
        EXPECT_EQ(taken.back().precision, kExact);
        EXPECT_LE(taken.size(), 2 * std::size(positions));
    }
    EXPECT_GT(readySignals, 0);
}

TEST_F(Reader, StepsBackComeFromTheCacheOnceTheStretchIsDecoded) {
    reader.Open(ShortGopMovie().string());
    reader.Request(119, kExact);
    ASSERT_TRUE(Settle());
    // The first step back decodes the stretch from the keyframe; the others are in memory.
    const int cachedBefore = reader.Done().fromCache;
    for (int position = 118; position >= 91; --position) {
        reader.Request(position, kExact, kStep);
        ASSERT_TRUE(Settle());
        ASSERT_EQ(taken.back().index, position);
        EXPECT_EQ(ReadFrameIndex(taken.back().picture), position);
    }
    EXPECT_GE(reader.Done().fromCache - cachedBefore, 118 - 91);
    // And forward again over the same stretch.
    const int decoded = reader.Done().decoded;
    for (int position = 92; position <= 119; ++position) {
        reader.Request(position, kExact, kStep);
        ASSERT_TRUE(Settle());
        ASSERT_EQ(ReadFrameIndex(taken.back().picture), position);
    }
    EXPECT_EQ(reader.Done().decoded, decoded);
    ExpectTruthful();
}

// A release or a jump one frame back from the frame shown is no step: it reads its frame alone,
// as soon as decoding from the keyframe gets there, and keeps nothing before it.
TEST_F(Reader, AMoveOneFrameBackThatIsNoStepReadsItsFrameAlone) {
    reader.Open(ShortGopMovie().string());
    reader.Request(119, kExact);
    ASSERT_TRUE(Settle());
    const int cachedBefore = reader.Done().fromCache;
    for (int position = 118; position >= 114; --position) {
        reader.Request(position, kExact);
        ASSERT_TRUE(Settle());
        ASSERT_EQ(ReadFrameIndex(taken.back().picture), position);
    }
    EXPECT_EQ(reader.Done().fromCache, cachedBefore);
    ExpectTruthful();
}

// Frames kept for the preview are halved towards the size the view draws them at, so that the
// cache holds more of them; a step back past a keyframe decodes the run before it once; a
// delivery is always the whole frame.
TEST_F(Reader, KeepsHalvedFramesForThePreviewAndDeliversWholeOnes) {
    reader.SetShownSize(cv::Size(70, 50));
    reader.Open(ShortGopMovie().string());
    const auto stepTo = [&](int position) {
        reader.Request(position, kExact, kStep);
        ASSERT_TRUE(Settle());
        ASSERT_FALSE(taken.empty());
        EXPECT_EQ(taken.back().index, position);
        EXPECT_EQ(ReadFrameIndex(taken.back().picture), position);
        EXPECT_EQ(taken.back().picture.size(), cv::Size(80, 60));
    };
    stepTo(119);
    for (int position = 118; position >= 90; --position) {
        stepTo(position);
    }
    // Past the keyframe: one decode of the run before it, then memory again.
    stepTo(89);
    const int decoded = reader.Done().decoded;
    for (int position = 88; position >= 60; --position) {
        stepTo(position);
    }
    for (int position = 61; position <= 119; ++position) {
        stepTo(position);
    }
    EXPECT_EQ(reader.Done().decoded, decoded);

    std::mutex mutex;
    std::vector<std::pair<int, cv::Size>> delivered;
    for (int position : {100, 75}) {
        reader.Deliver(position, [&](ReadOutcome outcome, const cv::Mat& frame) {
            std::lock_guard<std::mutex> lock(mutex);
            delivered.emplace_back(outcome == ReadOutcome::Frame ? ReadFrameIndex(frame) : -1,
                                   frame.size());
        });
    }
    ASSERT_TRUE(Settle());
    {
        std::lock_guard<std::mutex> lock(mutex);
        EXPECT_EQ(delivered, (std::vector<std::pair<int, cv::Size>>{{100, cv::Size(160, 120)},
                                                                    {75, cv::Size(160, 120)}}));
    }
    // Another shown size: nothing halved for the old one is shown.
    reader.SetShownSize(cv::Size());
    reader.Request(101, kExact);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(taken.back().picture.size(), cv::Size(160, 120));
    EXPECT_EQ(ReadFrameIndex(taken.back().picture), 101);
    ExpectTruthful();
}

TEST_F(Reader, DeliversTheExactFrameAheadOfRequestsAndNeverDropsIt) {
    reader.Open(ShortGopMovie().string());
    std::mutex mutex;
    std::vector<std::pair<int, int>> delivered;  // (asked, carried)
    for (int position : {100, 7, 239, 300}) {
        reader.Request(position + 1, kKey);
        reader.Deliver(position, [&, position](ReadOutcome outcome, const cv::Mat& frame) {
            std::lock_guard<std::mutex> lock(mutex);
            delivered.emplace_back(position,
                                   outcome == ReadOutcome::Frame ? ReadFrameIndex(frame) : -1);
        });
        reader.Request(position + 2, kExact);
    }
    ASSERT_TRUE(Settle());
    std::lock_guard<std::mutex> lock(mutex);
    EXPECT_EQ(delivered,
              (std::vector<std::pair<int, int>>{{100, 100}, {7, 7}, {239, 239}, {300, -1}}));
}

TEST_F(Reader, NothingOfAMovieReplacedIsHandedOut) {
    const TempFolder folder;
    const std::string other =
        WriteIndexedMovie(folder.Path(), "other", {.frames = 40, .width = 320, .height = 240})
            .string();
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        reader.Open(OneKeyframeMovie().string());
        // Counted before the request: the reader may begin it at once.
        const int begun = reader.Done().begun;
        reader.Request(kOneKeyframeFrames - 1 - round, kExact);
        // Once the read has begun, or at once.
        if (round % 2 == 1) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return reader.Done().begun > begun; }, kEventWaitMs));
        }
        reader.Open(other);
        const int movie = reader.Movie();
        taken.clear();
        reader.Request(20 + round, kExact);
        ASSERT_TRUE(Settle());
        ASSERT_FALSE(taken.empty());
        for (const PreviewFrame& frame : taken) {
            EXPECT_EQ(frame.movie, movie);
            EXPECT_EQ(frame.picture.cols, 320);
        }
        EXPECT_EQ(ReadFrameIndex(taken.back().picture), 20 + round);
    }
    // An empty path closes the movie: nothing more to read.
    reader.Open("");
    taken.clear();
    reader.Request(3, kExact);
    ASSERT_TRUE(Settle());
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0].outcome, ReadOutcome::Ended);
}

// The frame being read asked for again after another request, or a cancel, has told that read to
// give up: the line has come back to where it was, and its frame is handed out.
TEST_F(Reader, TheFrameBeingReadAskedForAgainAfterItWasOvertakenIsHandedOut) {
    reader.Open(OneKeyframeMovie().string());
    const int far = kOneKeyframeFrames - 1;
    for (const bool cancel : {false, true}) {
        SCOPED_TRACE(cancel ? "after a cancel" : "after another request");
        taken.clear();
        const int begun = reader.Done().begun;
        reader.Request(far - (cancel ? 1 : 0), kExact);
        // Its read is under way: a long one, from the movie's only keyframe.
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return reader.Done().begun == begun + 1; }, kEventWaitMs));
        if (cancel) {
            reader.Cancel();
        } else {
            reader.Request(10, kExact);
        }
        reader.Request(far - (cancel ? 1 : 0), kExact);
        ASSERT_TRUE(Settle());
        ASSERT_FALSE(taken.empty());
        ExpectTruthful();
        EXPECT_EQ(taken.back().index, far - (cancel ? 1 : 0));
    }
}

// The stop and a cancellation cut a long read short between two decoded frames; nothing of it
// is handed out.
TEST_F(Reader, StopAndCancelCutALongReadShort) {
    for (const bool stop : {false, true}) {
        SCOPED_TRACE(stop ? "stop" : "cancel");
        // On a loaded machine this thread may wake only after the reader has decoded the whole
        // way: that read was not cut but done, and says nothing of a cut, so it is tried again.
        bool cut = false;
        for (int attempt = 0; attempt < 20 && !cut; ++attempt) {
            PreviewReader own([] {});
            own.Open(OneKeyframeMovie().string());
            own.Request(kOneKeyframeFrames - 1, kExact);
            ASSERT_TRUE(QTest::qWaitFor([&] { return own.Done().begun == 1; }, kEventWaitMs));
            if (stop) {
                own.Stop();
            } else {
                own.Cancel();
                ASSERT_TRUE(QTest::qWaitFor([&] { return own.Idle(); }, kEventWaitMs));
            }
            const std::optional<PreviewFrame> handedOut = own.Take();
            if (own.Done().cutShort == 0) {
                continue;
            }
            cut = true;
            EXPECT_EQ(own.Done().cutShort, 1);
            EXPECT_LT(own.Done().decoded, kOneKeyframeFrames - 1);
            EXPECT_FALSE(handedOut);
        }
        EXPECT_TRUE(cut) << "every read finished before it could be cut";
    }
}

}  // namespace
}  // namespace testing_support
