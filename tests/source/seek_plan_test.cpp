// The choice of the way to a frame, from the decoder's position and the frame table, without a
// movie: every case a table row.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "source/seek_plan.h"

namespace {

constexpr int64_t kNone = FrameTable::kNoTimestamp;

DecoderPosition Unknown() {
    return {};
}

// The decoder delivers frame `next` next, counted from the first frame.
DecoderPosition At(int next) {
    return {.next = next, .decoded = false, .countedFromStart = true};
}

// Frame `frame` is decoded and not yet delivered.
DecoderPosition Decoded(int frame) {
    return {.next = frame, .decoded = true, .countedFromStart = true};
}

// A complete table of 30 frames with a keyframe every 10, as ViewFor gives it for the frame.
TableView Complete(int anchor, int keyframe) {
    return {.usable = true, .finished = true, .known = 30, .anchor = anchor, .keyframe = keyframe};
}

const TableView kUnusable{};

SeekPlan JumpTo(int keyframe, int anchor) {
    return {SeekStep::Jump, keyframe, anchor};
}

const SeekPlan kCurrent{SeekStep::Current};
const SeekPlan kEnded{SeekStep::Ended};
const SeekPlan kDecodeForward{SeekStep::DecodeForward};
const SeekPlan kRestart{SeekStep::Restart};

TEST(PlanSeek, TakesTheCheapestWay) {
    const struct {
        const char* what;
        DecoderPosition position;
        int index;
        TableView view;
        bool tableAgrees;
        SeekPlan plan;
    } cases[] = {
        {"the current frame", Decoded(7), 7, Complete(7, 0), true, kCurrent},
        {"the next frame", At(8), 8, Complete(8, 0), true, kDecodeForward},
        {"the frame after a decoded one", Decoded(5), 6, Complete(6, 0), true, kDecodeForward},
        {"a few frames on, a keyframe close behind", At(8), 12, Complete(12, 10), true,
         kDecodeForward},
        {"as cheap as a jump: decoding on", At(10), 16, Complete(16, 14), true, kDecodeForward},
        {"far ahead: a jump", At(8), 25, Complete(25, 20), true, JumpTo(20, 25)},
        {"ahead in the decoder's group of pictures", At(21), 29, Complete(29, 20), true,
         kDecodeForward},
        {"behind the decoder: a jump", At(25), 12, Complete(12, 10), true, JumpTo(10, 12)},
        {"position lost, keyframe known: a jump", Unknown(), 25, Complete(25, 20), true,
         JumpTo(20, 25)},
        {"position lost near the start: a jump to the first frame", Unknown(), 8, Complete(8, 0),
         true, JumpTo(0, 8)},
        {"position lost, no table", Unknown(), 100, kUnusable, true, kRestart},
        {"behind the decoder, no table", At(25), 3, kUnusable, true, kRestart},
        {"far ahead, no table: decoding on beats starting again", At(8), 500, kUnusable, true,
         kDecodeForward},
        {"the table found wrong: its keyframes are not used", At(8), 25, Complete(25, 20), false,
         kDecodeForward},
        {"the table found wrong, behind the decoder", At(25), 12, Complete(12, 10), false,
         kRestart},
        {"past the last frame of a complete table", At(8), 30, Complete(29, 20), true, kEnded},
        {"far past the last frame", Unknown(), 50'000'000, Complete(29, 20), true, kEnded},
        {"the table found wrong: its end is not relied on", At(8), 30, Complete(29, 20), false,
         kDecodeForward},
        {"past what a table still being read knows: its last keyframe",
         At(8),
         40,
         {.usable = true, .finished = false, .known = 30, .anchor = 29, .keyframe = 20},
         true,
         JumpTo(20, 29)},
        {"the largest index, decoder at the start", At(0), INT_MAX - 1, kUnusable, true,
         kDecodeForward},
        {"the largest index, position lost", Unknown(), INT_MAX - 1, kUnusable, true, kRestart},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PlanSeek(c.position, c.index, c.view, c.tableAgrees), c.plan) << c.what;
    }
}

// Frame threads decode the frames after the decoder's position already: a jump throws them away,
// decoding on uses them.
TEST(PlanSeek, CountsTheFramesInFlightAgainstAJump) {
    const struct {
        const char* what;
        DecoderPosition position;
        int index;
        int inFlight;
        SeekPlan plan;
    } cases[] = {
        {"none in flight: past a keyframe, a jump", At(8), 25, 0, JumpTo(20, 25)},
        {"sixteen in flight: decoding on", At(8), 25, 16, kDecodeForward},
        {"a few in flight, far ahead: still a jump", At(2), 25, 3, JumpTo(20, 25)},
        {"position lost: nothing in flight to lose", Unknown(), 25, 16, JumpTo(20, 25)},
        {"behind the decoder: a jump whatever is in flight", At(25), 12, 16, JumpTo(10, 12)},
        {"back to the first frame: a jump, a new start losing as much", At(25), 0, 16,
         JumpTo(0, 0)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(
            PlanSeek(c.position, c.index, Complete(c.index, c.index / 10 * 10), true, c.inFlight),
            c.plan)
            << c.what;
    }
}

TEST(WaitsForTable, OnlyWhenDecodingOnCostsMoreThanAJump) {
    const struct {
        const char* what;
        DecoderPosition position;
        int index;
        bool tableAgrees;
        bool waits;
    } cases[] = {
        {"the current frame", Decoded(7), 7, true, false},
        {"the next frame", At(8), 8, true, false},
        {"as far as a jump costs", At(8), 8 + kJumpCost, true, false},
        {"further", At(8), 9 + kJumpCost, true, true},
        {"behind the decoder", At(25), 12, true, true},
        {"position lost", Unknown(), 0, true, true},
        {"the table found wrong", At(8), 500, false, false},
        {"the largest index", At(0), INT_MAX - 1, true, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WaitsForTable(c.position, c.index, c.tableAgrees), c.waits) << c.what;
    }
}

TEST(ViewFor, TheLastKnownFrameAndTheKeyframeBeforeIt) {
    FrameTable table;
    for (int i = 0; i < 30; ++i) {
        table.AddPacket(i * 10, i * 10, i % 10 == 0);
    }
    const struct {
        const char* what;
        bool finished;
        int index;
        TableView view;
    } cases[] = {
        {"a keyframe", true, 20, Complete(20, 20)},
        {"between keyframes", true, 25, Complete(25, 20)},
        {"the first frame", true, 0, Complete(0, 0)},
        {"past the last frame", true, 40, Complete(29, 20)},
    };
    table.Finish();
    for (const auto& c : cases) {
        const TableView view = ViewFor(table, c.index);
        EXPECT_EQ(view.usable, c.view.usable) << c.what;
        EXPECT_EQ(view.finished, c.view.finished) << c.what;
        EXPECT_EQ(view.known, c.view.known) << c.what;
        EXPECT_EQ(view.anchor, c.view.anchor) << c.what;
        EXPECT_EQ(view.keyframe, c.view.keyframe) << c.what;
    }
    FrameTable unusable;
    unusable.AddPacket(0, 0, true);
    unusable.MarkUnusable();
    const TableView none = ViewFor(unusable, 0);
    EXPECT_FALSE(none.usable);
    EXPECT_EQ(none.anchor, -1);
    EXPECT_EQ(none.keyframe, -1);
}

TEST(ViewFor, AFrameWhoseTimestampWasInferredIsNoAnchor) {
    // A program stream's pictures, all but the last without a timestamp: frames 0 to 6 have
    // inferred ones, and a decoder reports others for them. Keyframes are frames 0, 6 and 7.
    FrameTable table;
    using Picture = FrameTable::Picture;
    table.AddPacket(kNone, 0, true, Picture::Reference);
    table.AddPacket(kNone, 1, false, Picture::Reference);
    table.AddPacket(kNone, 2, false, Picture::Bidirectional);
    table.AddPacket(kNone, 3, false, Picture::Bidirectional);
    table.AddPacket(kNone, 4, true, Picture::Reference);
    table.AddPacket(kNone, 5, false, Picture::Bidirectional);
    table.AddPacket(kNone, 6, false, Picture::Bidirectional);
    table.AddPacket(9, 7, true, Picture::Reference);
    table.Finish();
    ASSERT_EQ(table.Known(), 8);
    ASSERT_TRUE(table.Inferred(5));
    ASSERT_FALSE(table.Inferred(7));
    const TableView inferred = ViewFor(table, 5);
    EXPECT_EQ(inferred.anchor, -1);
    EXPECT_EQ(inferred.keyframe, -1);
    // With nothing to jump to, the way back is a restart.
    EXPECT_EQ(PlanSeek(At(7), 5, inferred, true), kRestart);
    const TableView last = ViewFor(table, 7);
    EXPECT_EQ(last.anchor, 7);
    EXPECT_EQ(last.keyframe, 7);
}

}  // namespace
