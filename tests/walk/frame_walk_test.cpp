// The walk over a frame range on a real movie, without a window: which frames are read, shown
// and kept, the progress it reports, the position, and requests arriving during the walk.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <fstream>
#include <functional>

#include "source/movie_capture.h"
#include "source/movie_decoder.h"
#include "tests/support/crafted_movies.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_movie.h"
#include "walk/frame_walk.h"

namespace testing_support {
namespace {

using Indices = std::vector<int>;
using platform::WriteFailure;
using platform::WriteProblem;

// The progress reports of a walk, compared whole.
struct Progress {
    int count, index, first, last;
    bool operator==(const Progress&) const = default;
};
using Reports = std::vector<Progress>;

std::ostream& operator<<(std::ostream& out, const Progress& p) {
    return out << "{" << p.count << ", " << p.index << ", " << p.first << ", " << p.last << "}";
}

// The reports of frames kept one after the other from an unmoved start mark.
Reports Counted(const Indices& kept, int first, int last) {
    Reports reports;
    for (std::size_t i = 0; i < kept.size(); ++i) {
        reports.push_back({static_cast<int>(i) + 1, kept[i], first, last});
    }
    return reports;
}

class RecordingTarget final : public WalkTarget {
public:
    explicit RecordingTarget(EmptyFrame rule) : m_rule(rule) {}
    EmptyFrame OnEmptyFrame() const override { return m_rule; }
    std::optional<WriteFailure> Keep(cv::Mat&& frame, int index) override {
        EXPECT_EQ(ReadFrameIndex(frame), index);
        if (index == failAt) {
            return WriteFailure{"frame " + std::to_string(index), WriteProblem::NoSpace, ENOSPC};
        }
        kept.push_back(index);
        return std::nullopt;
    }
    Indices kept;
    int failAt = -1;  // this frame cannot be kept

private:
    EmptyFrame m_rule;
};

class RecordingDisplay final : public WalkDisplay {
public:
    void ShowFrame(cv::Mat&& frame) override {
        const int index = ReadFrameIndex(frame);
        shown.push_back(index);
        if (onShow) {
            onShow(index);
        }
    }
    void ShowProgress(const WalkProgress& p) override {
        reports.push_back({p.count, p.index, p.first, p.last});
    }
    void RepaintBar() override { ++repaints; }

    Indices shown;
    Reports reports;
    int repaints = 0;
    // Acts as the user at the moment a frame is shown.
    std::function<void(int)> onShow;
};

class FrameWalk : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder = new TempFolder;
        // Frames 0 to 300.
        movie = WriteIndexedMovie(folder->Path(), "walk", MovieRecipe{.frames = 301}).string();
    }
    static void TearDownTestSuite() { delete folder; }

    void SetUp() override { ASSERT_EQ(capture.Open(movie), OpenProblem::None); }

    WalkResult Walk(int first, int last, int step, WalkTarget& target, WalkDisplay& display) {
        return WalkFrames(capture, {first, last, step, nullptr, {}, nullptr}, shared, target,
                          display);
    }

    static TempFolder* folder;
    static std::string movie;
    MovieCapture capture;

public:
    // The run state, changed by the cases as the user would during a run.
    std::atomic<int> startMark{0};
    std::atomic<int> position{-1};
    std::atomic<int> fastMode{0};
    std::atomic<bool> stopped{false};
    std::atomic<bool> saveNow{false};
    WalkShared shared{startMark, position, fastMode, stopped, saveNow};
};

TempFolder* FrameWalk::folder = nullptr;
std::string FrameWalk::movie;

Indices Range(int first, int last) {
    Indices indices;
    for (int i = first; i <= last; ++i) {
        indices.push_back(i);
    }
    return indices;
}

TEST_F(FrameWalk, KeepsTheGridOfTheRange) {
    // The end mark's frame belongs to the range, and the position never passes it. Each kept
    // frame is reported with its count, its index and the range it was kept in.
    const Indices grid = {0, 60, 120, 180, 240, 300};
    const struct {
        const char* what;
        int fast;
        int first, last, step;
        Indices kept;
        Indices shown;
        int position;
    } cases[] = {
        {"normal", 0, 0, 300, 60, grid, Range(0, 300), 300},
        {"fast", 1, 0, 300, 60, grid, grid, 300},
        {"fast, end between grid frames",
         1,
         0,
         290,
         60,
         {0, 60, 120, 180, 240},
         {0, 60, 120, 180, 240},
         290},
        {"start on the end mark", 0, 100, 100, 60, {100}, {100}, 100},
        {"start past the end mark", 1, 120, 100, 60, {}, {}, -1},
        {"every frame", 0, 10, 13, 1, {10, 11, 12, 13}, {10, 11, 12, 13}, 13},
        {"the last frames of the movie", 1, 290, 300, 5, {290, 295, 300}, {290, 295, 300}, 300},
        // A step beyond every frame: the first one only, and no overflow on the way.
        {"huge step, normal", 0, 0, 2, INT_MAX, {0}, {0, 1, 2}, 2},
        {"huge step, fast", 1, 5, 299, INT_MAX, {5}, {5}, 299},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        startMark = c.first;
        position = -1;
        fastMode = c.fast;
        RecordingTarget target(WalkTarget::EmptyFrame::Skip);
        RecordingDisplay display;
        const WalkResult result = Walk(c.first, c.last, c.step, target, display);
        EXPECT_EQ(target.kept, c.kept);
        EXPECT_EQ(display.shown, c.shown);
        EXPECT_EQ(display.reports, Counted(c.kept, c.first, c.last));
        EXPECT_EQ(position, c.position);
        EXPECT_EQ(display.repaints, static_cast<int>(c.shown.size()));
        EXPECT_EQ(result.kept, static_cast<int>(c.kept.size()));
        EXPECT_EQ(result.failure, std::nullopt);
    }
}

// Listed frames (N evenly spread, given places, keyframes) are the only frames kept, the start
// mark's frame too only when listed, and the walk jumps between them in either mode.
TEST_F(FrameWalk, KeepsOnlyTheListedFramesAndReadsOnlyThem) {
    const struct {
        const char* what;
        int fast;
        int first, last;
        Indices listed;
    } cases[] = {
        {"normal", 0, 0, 300, {3, 4, 150, 299}},
        {"fast", 1, 0, 300, {0, 77, 300}},
        {"start not listed", 0, 10, 200, {11, 190}},
        {"none", 0, 0, 300, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        startMark = c.first;
        position = -1;
        fastMode = c.fast;
        RecordingTarget target(WalkTarget::EmptyFrame::Skip);
        RecordingDisplay display;
        WalkRange range{c.first, c.last, 1, nullptr, {}, nullptr};
        range.listed = std::make_shared<const Indices>(c.listed);
        const WalkResult result = WalkFrames(capture, range, shared, target, display);
        EXPECT_EQ(target.kept, c.listed);
        EXPECT_EQ(display.shown, c.listed);
        EXPECT_EQ(display.reports, Counted(c.listed, c.first, c.last));
        EXPECT_EQ(result.end, WalkEnd::RangeDone);
    }
}

TEST_F(FrameWalk, TheMovieEndEndsTheWalkAtOnce) {
    // The movie's last frame is 300. An end mark beyond it (a count stated too large, taken before
    // the frames were counted) ends the walk at frame 301, with no turn for the frames that are
    // not there, whatever the target does with empty frames.
    const struct {
        const char* what;
        WalkTarget::EmptyFrame rule;
        int fast;
        int first, last, step;
        Indices kept;
        Indices shown;
        int lastIndex;
        int position;
    } cases[] = {
        {"normal",
         WalkTarget::EmptyFrame::Skip,
         0,
         298,
         304,
         1,
         {298, 299, 300},
         {298, 299, 300},
         301,
         301},
        {"normal, a target that ends at an empty frame",
         WalkTarget::EmptyFrame::End,
         0,
         298,
         304,
         1,
         {298, 299, 300},
         {298, 299, 300},
         301,
         301},
        {"fast",
         WalkTarget::EmptyFrame::Skip,
         1,
         298,
         304,
         1,
         {298, 299, 300},
         {298, 299, 300},
         301,
         301},
        {"end mark far past the end",
         WalkTarget::EmptyFrame::Skip,
         0,
         290,
         50'000'000,
         5,
         {290, 295, 300},
         Range(290, 300),
         301,
         301},
        // The seek from the last grid frame goes past the end.
        {"fast, end mark far past the end",
         WalkTarget::EmptyFrame::Skip,
         1,
         0,
         50'000'000,
         120,
         {0, 120, 240},
         {0, 120, 240},
         360,
         360},
        {"range past the end", WalkTarget::EmptyFrame::Skip, 0, 400, 500, 1, {}, {}, 400, -1},
        {"fast, range past the end",
         WalkTarget::EmptyFrame::Skip,
         1,
         400,
         INT_MAX,
         60,
         {},
         {},
         400,
         -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        startMark = c.first;
        position = -1;
        fastMode = c.fast;
        RecordingTarget target(c.rule);
        RecordingDisplay display;
        const WalkResult result = Walk(c.first, c.last, c.step, target, display);
        EXPECT_EQ(result.end, WalkEnd::MovieEnded);
        EXPECT_EQ(result.lastIndex, c.lastIndex);
        EXPECT_EQ(target.kept, c.kept);
        EXPECT_EQ(display.shown, c.shown);
        EXPECT_EQ(position, c.position);
        EXPECT_EQ(result.kept, static_cast<int>(c.kept.size()));
        // The capture stayed at the frame that is not there.
        EXPECT_EQ(capture.NextIndex(), c.lastIndex);
    }
}

TEST_F(FrameWalk, IndicesBeforeTheFirstFrameArePassedOver) {
    // An end mark dragged past the bar's left edge and exchanged with the start mark.
    const struct {
        const char* what;
        WalkTarget::EmptyFrame rule;
        int fast;
        int step;
        Indices kept;
        Reports reports;
        WalkEnd end;
    } cases[] = {
        {"normal",
         WalkTarget::EmptyFrame::Skip,
         0,
         1,
         {0, 1, 2},
         {{1, 0, -3, 2}, {2, 1, -3, 2}, {3, 2, -3, 2}},
         WalkEnd::RangeDone},
        {"fast",
         WalkTarget::EmptyFrame::Skip,
         1,
         2,
         {0, 2},
         {{1, 0, -3, 2}, {2, 2, -3, 2}},
         WalkEnd::RangeDone},
        {"a target that ends at an empty frame",
         WalkTarget::EmptyFrame::End,
         0,
         1,
         {},
         {},
         WalkEnd::EmptyFrame},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        startMark = -3;
        fastMode = c.fast;
        RecordingTarget target(c.rule);
        RecordingDisplay display;
        const WalkResult result = Walk(-3, 2, c.step, target, display);
        EXPECT_EQ(target.kept, c.kept);
        EXPECT_EQ(display.reports, c.reports);
        EXPECT_EQ(result.end, c.end);
    }
}

TEST_F(FrameWalk, RequestsDuringTheWalk) {
    const struct {
        const char* what;
        int actAt;
        std::function<void(FrameWalk&)> act;
        Indices kept;
        Reports reports;
        int lastShown;
    } cases[] = {
        {"save request: kept at once, the grid goes on from it",
         75,
         [](FrameWalk& t) { t.saveNow = true; },
         {0, 60, 75, 135, 195, 255},
         Counted({0, 60, 75, 135, 195, 255}, 0, 299),
         299},
        {"start mark moved ahead: kept when reached, reported from the mark at each frame",
         50,
         [](FrameWalk& t) { t.startMark = 100; },
         {0, 60, 100, 160, 220, 280},
         {{1, 0, 0, 299},
          {2, 60, 100, 299},
          {3, 100, 100, 299},
          {4, 160, 100, 299},
          {5, 220, 100, 299},
          {6, 280, 100, 299}},
         299},
        {"start mark moved onto the end mark: that frame kept",
         50,
         [](FrameWalk& t) { t.startMark = 299; },
         {0, 60, 120, 180, 240, 299},
         {{1, 0, 0, 299},
          {2, 60, 299, 299},
          {3, 120, 299, 299},
          {4, 180, 299, 299},
          {5, 240, 299, 299},
          {6, 299, 299, 299}},
         299},
        {"stop: the frame on show finishes its turn, the next read ends the walk",
         100,
         [](FrameWalk& t) { t.stopped = true; },
         {0, 60},
         Counted({0, 60}, 0, 299),
         100},
        {"fast mode switched on: seeks from the next advance",
         60,
         [](FrameWalk& t) { t.fastMode = 1; },
         {0, 60, 120, 180, 240},
         Counted({0, 60, 120, 180, 240}, 0, 299),
         240},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        startMark = 0;
        fastMode = 0;
        stopped = false;
        saveNow = false;
        RecordingTarget target(WalkTarget::EmptyFrame::Skip);
        RecordingDisplay display;
        display.onShow = [&](int index) {
            if (index == c.actAt) {
                c.act(*this);
            }
        };
        Walk(0, 299, 60, target, display);
        EXPECT_EQ(target.kept, c.kept);
        EXPECT_EQ(display.reports, c.reports);
        EXPECT_EQ(display.shown.back(), c.lastShown);
        EXPECT_FALSE(saveNow);
    }
}

TEST_F(FrameWalk, AFrameThatCannotBeKeptEndsTheWalkUncounted) {
    for (const int fast : {0, 1}) {
        SCOPED_TRACE(fast ? "fast" : "normal");
        startMark = 0;
        fastMode = fast;
        RecordingTarget target(WalkTarget::EmptyFrame::Skip);
        target.failAt = 120;
        RecordingDisplay display;
        const WalkResult result = Walk(0, 300, 60, target, display);
        // The walk ends with the target's own reason.
        EXPECT_EQ(result.failure, (WriteFailure{"frame 120", WriteProblem::NoSpace, ENOSPC}));
        EXPECT_EQ(result.kept, 2);
        EXPECT_EQ(target.kept, (Indices{0, 60}));
        // No report ever counts the frame that was not kept.
        EXPECT_EQ(display.reports, Counted({0, 60}, 0, 300));
        EXPECT_EQ(display.shown.back(), 120);
    }
}

// Settles each frame only once the next one has been handed over, as writers behind a queue do,
// and can fail a frame after taking it: that failure shows at a later turn.
class LaggingTarget final : public WalkTarget {
public:
    explicit LaggingTarget(const RecordingDisplay& display) : m_display(display) {}
    EmptyFrame OnEmptyFrame() const override { return EmptyFrame::Skip; }
    std::optional<WriteFailure> Keep(cv::Mat&&, int index) override {
        reportsAtKeep.push_back(static_cast<int>(m_display.reports.size()));
        if (index == refuseAt) {
            return WriteFailure{"refused", WriteProblem::NoEncoder, 0};
        }
        kept.push_back(index);
        return std::nullopt;
    }
    Settlement Settled(int handedOver) const override {
        const int settled = m_finished ? handedOver : std::max(0, handedOver - 1);
        if (failAt >= 0 && settled > failAt) {
            return {failAt, WriteFailure{"late", WriteProblem::NoSpace, ENOSPC}};
        }
        return {settled, std::nullopt};
    }
    void Finish() override { m_finished = true; }

    Indices kept;
    Indices reportsAtKeep;  // how many reports had been made when each frame came
    int failAt = -1;        // the frame kept in this place (from 0) fails once taken
    int refuseAt = -1;      // the frame of this index is refused at once

private:
    const RecordingDisplay& m_display;
    bool m_finished = false;
};

TEST_F(FrameWalk, ProgressFollowsTheFramesTheTargetHasSettledAndTheFirstFailureEndsTheWalk) {
    const WriteFailure late{"late", WriteProblem::NoSpace, ENOSPC};
    const WriteFailure refused{"refused", WriteProblem::NoEncoder, 0};
    const struct {
        const char* what;
        int failAt, refuseAt;
        Indices kept;
        Indices reportsAtKeep;
        std::optional<WriteFailure> failure;
    } cases[] = {
        {"every frame settles, the last ones at the end", -1, -1,
         Indices{0, 60, 120, 180, 240, 300}, Indices{0, 0, 1, 2, 3, 4}, std::nullopt},
        // Noticed at the turn after the fourth frame came: no more frames are taken.
        {"the third frame fails after it was taken", 2, -1, Indices{0, 60, 120, 180},
         Indices{0, 0, 1, 2}, late},
        {"a frame refused at once", -1, 180, Indices{0, 60, 120}, Indices{0, 0, 1, 2}, refused},
        // The frame that failed late was handed over before the one refused: it comes first.
        {"a late failure before a refusal", 2, 180, Indices{0, 60, 120}, Indices{0, 0, 1, 2}, late},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        startMark = 0;
        fastMode = 1;
        RecordingDisplay display;
        LaggingTarget target(display);
        target.failAt = c.failAt;
        target.refuseAt = c.refuseAt;
        const WalkResult result = Walk(0, 300, 60, target, display);
        EXPECT_EQ(target.kept, c.kept);
        EXPECT_EQ(target.reportsAtKeep, c.reportsAtKeep);
        const int settled = c.failAt >= 0 ? c.failAt : static_cast<int>(c.kept.size());
        const Indices settledFrames(c.kept.begin(), c.kept.begin() + settled);
        EXPECT_EQ(display.reports, Counted(settledFrames, 0, 300));
        EXPECT_EQ(result.kept, settled);
        EXPECT_EQ(result.failure, c.failure);
    }
}

// Wants every seventh frame offered and the last of the range, as a display that passes frames
// over within its preview interval does.
class SparseDisplay final : public WalkDisplay {
public:
    bool WantsFrame(bool last) override {
        lastFlags.push_back(last);
        return last || (lastFlags.size() - 1) % 7 == 0;
    }
    cv::Size ShownSize() const override { return shownSize; }
    void ShowFrame(cv::Mat&& frame) override {
        shown.push_back(ReadFrameIndex(frame));
        sizes.push_back(frame.size());
    }
    void ShowProgress(const WalkProgress&) override {}
    void RepaintBar() override {}

    cv::Size shownSize;
    std::vector<bool> lastFlags;  // one per frame offered
    Indices shown;
    std::vector<cv::Size> sizes;  // of each frame shown
};

TEST_F(FrameWalk, OnlyTheFramesTheDisplayWantsAreShownAndEveryKeptFrameIsWhole) {
    Indices everySeventh;
    for (int i = 0; i < 300; i += 7) {
        everySeventh.push_back(i);
    }
    everySeventh.push_back(299);
    const struct {
        const char* what;
        int fast;
        int step;
        Indices shown;
        Indices kept;
    } cases[] = {
        {"normal", 0, 60, everySeventh, {0, 60, 120, 180, 240}},
        {"normal, every frame kept", 0, 1, everySeventh, Range(0, 299)},
        {"fast", 1, 60, {0, 240}, {0, 60, 120, 180, 240}},
    };
    const cv::Size whole(capture.FrameWidth(), capture.FrameHeight());
    for (const auto& c : cases) {
        for (const cv::Size shownSize : {cv::Size(), cv::Size(whole.width / 2, whole.height / 2),
                                         cv::Size(whole.width * 2, whole.height * 2)}) {
            SCOPED_TRACE(c.what);
            SCOPED_TRACE(shownSize.width);
            startMark = 0;
            fastMode = c.fast;
            RecordingTarget target(WalkTarget::EmptyFrame::Skip);
            SparseDisplay display;
            display.shownSize = shownSize;
            Walk(0, 299, c.step, target, display);
            // The target checks that each kept frame is the frame of its index.
            EXPECT_EQ(target.kept, c.kept);
            EXPECT_EQ(display.shown, c.shown);
            // A frame shown, kept or not, comes at the display's size where that is smaller, made
            // at that size; the frames kept are whole all the same.
            const cv::Size expected =
                !shownSize.empty() && shownSize.width < whole.width ? shownSize : whole;
            ASSERT_EQ(display.sizes.size(), display.shown.size());
            for (std::size_t i = 0; i < display.shown.size(); ++i) {
                EXPECT_EQ(display.sizes[i], expected) << display.shown[i];
            }
            // Only the last turn of the range says so.
            ASSERT_FALSE(display.lastFlags.empty());
            EXPECT_TRUE(display.lastFlags.back());
            EXPECT_EQ(std::count(display.lastFlags.begin(), display.lastFlags.end(), true), 1);
        }
    }
}

struct QuietRun {
    std::atomic<int> startMark{0};
    std::atomic<int> position{-1};
    std::atomic<int> fastMode{0};
    std::atomic<bool> stopped{false};
    std::atomic<bool> saveNow{false};
    WalkShared shared{startMark, position, fastMode, stopped, saveNow};
};

// A movie whose header states a length far beyond its frames, walked up to the last frame it
// states, as a run started before the frames were counted does: the walk ends after the last
// frame there is.
TEST(FrameWalkOnAMovieStatingTooManyFrames, EndsAfterTheLastFrameThereIs) {
    if (!HasFfmpegEncoder("libx264")) {
        GTEST_SKIP() << "ffmpeg has no encoder libx264";
    }
    const TempFolder folder;
    CraftedMovieRecipe recipe;
    recipe.times = ConstantRateTimes(40, 20.0);
    recipe.extension = ".mkv";
    recipe.keyframeInterval = 10;
    const std::filesystem::path movie = WriteCraftedMovie(folder.Path(), "long", recipe);
    // 1000 seconds at 20 frames a second.
    ASSERT_TRUE(OverwriteMatroskaDuration(movie, 1'000'000.0));
    MovieDecoder decoder;
    ASSERT_EQ(decoder.Open(movie.string()), Demuxer::Result::Opened);
    const int stated = decoder.StatedFrameCount();
    EXPECT_EQ(stated, 20'000);
    for (const int fast : {0, 1}) {
        SCOPED_TRACE(fast ? "fast" : "normal");
        MovieCapture capture;
        ASSERT_EQ(capture.Open(movie.string()), OpenProblem::None);
        QuietRun run;
        run.fastMode = fast;
        RecordingTarget target(WalkTarget::EmptyFrame::Skip);
        RecordingDisplay display;
        const WalkResult result = WalkFrames(capture, {0, stated - 1, 7, nullptr, {}, nullptr},
                                             run.shared, target, display);
        EXPECT_EQ(result.end, WalkEnd::MovieEnded);
        EXPECT_EQ(target.kept, (Indices{0, 7, 14, 21, 28, 35}));
        EXPECT_EQ(result.lastIndex, fast ? 42 : 40);
        EXPECT_EQ(display.shown.back(), fast ? 35 : 39);
    }
}

// Blanks the picture data of frame `index` of an MJPEG AVI of the indexed movies: the movie still
// lists the frame, but it no longer decodes.
bool BlankFramePicture(const std::filesystem::path& movie, int index) {
    std::fstream file(movie, std::ios::in | std::ios::out | std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(file)), {});
    size_t at = bytes.find("movi");
    for (int chunk = 0; chunk <= index && at != std::string::npos; ++chunk) {
        at = bytes.find("00dc", at + 4);
    }
    if (at == std::string::npos || at + 8 > bytes.size()) {
        return false;
    }
    uint32_t size = 0;
    for (int i = 3; i >= 0; --i) {
        size = size << 8 | static_cast<unsigned char>(bytes[at + 4 + i]);
    }
    if (at + 8 + size > bytes.size()) {
        return false;
    }
    file.seekp(static_cast<std::streamoff>(at + 8));
    file.write(std::string(size, '\0').data(), size);
    return static_cast<bool>(file);
}

// A frame the movie lists but that does not decode is passed over, and the walk goes on with
// the frame after it: that frame is kept in its place when the grid falls on the lost one.
TEST(FrameWalkOnADamagedMovie, AFrameThatDoesNotDecodeIsPassedOver) {
    const TempFolder folder;
    const std::filesystem::path movie =
        WriteIndexedMovie(folder.Path(), "damaged", MovieRecipe{.frames = 30});
    ASSERT_TRUE(BlankFramePicture(movie, 12));
    for (const int fast : {0, 1}) {
        SCOPED_TRACE(fast ? "fast" : "normal");
        MovieCapture capture;
        ASSERT_EQ(capture.Open(movie.string()), OpenProblem::None);
        cv::Mat frame;
        capture.SeekFrame(12);
        EXPECT_EQ(capture.Read(frame), ReadOutcome::Undecodable);
        EXPECT_EQ(capture.NextIndex(), 13);
        QuietRun run;
        run.startMark = 10;
        run.fastMode = fast;
        RecordingTarget target(WalkTarget::EmptyFrame::Skip);
        RecordingDisplay display;
        const WalkResult result =
            WalkFrames(capture, {10, 16, 2, nullptr, {}, nullptr}, run.shared, target, display);
        EXPECT_EQ(result.end, WalkEnd::RangeDone);
        EXPECT_EQ(target.kept, (Indices{10, 13, 15}));
        EXPECT_EQ(result.lastIndex, 17);
    }
}

}  // namespace
}  // namespace testing_support
