// The frame table: presentation order from packets in decode order.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "source/frame_table.h"

namespace {

constexpr int64_t kNone = FrameTable::kNoTimestamp;

using Picture = FrameTable::Picture;

struct Packet {
    int64_t pts;
    int64_t dts;
    bool key;
    Picture picture = Picture::Unknown;
};

struct TableCase {
    const char* name;
    std::vector<Packet> packets;
    std::vector<int64_t> timestamps;  // after Finish, in order
    std::vector<int> keyframes;       // frame indices
    std::vector<int> knownAfterEach;  // Known() after each packet, before Finish
    bool usable = true;
    std::vector<int64_t> inferred = {};  // the timestamps the table had to infer
};

class FrameTableTest : public ::testing::TestWithParam<TableCase> {};

TEST_P(FrameTableTest, PlacesFramesInPresentationOrder) {
    const TableCase& c = GetParam();
    FrameTable table;
    for (size_t i = 0; i < c.packets.size(); ++i) {
        table.AddPacket(c.packets[i].pts, c.packets[i].dts, c.packets[i].key, c.packets[i].picture);
        if (i < c.knownAfterEach.size()) {
            EXPECT_EQ(table.Known(), c.knownAfterEach[i]) << "after packet " << i;
        }
    }
    table.Finish();
    ASSERT_EQ(table.Usable(), c.usable);
    if (!c.usable) {
        return;
    }
    EXPECT_TRUE(table.Finished());
    ASSERT_EQ(table.Known(), static_cast<int>(c.timestamps.size()));
    for (int i = 0; i < table.Known(); ++i) {
        EXPECT_EQ(table.Timestamp(i), c.timestamps[static_cast<size_t>(i)]) << "frame " << i;
        EXPECT_EQ(table.IndexOf(c.timestamps[static_cast<size_t>(i)]), i);
        const bool inferred = std::count(c.inferred.begin(), c.inferred.end(),
                                         c.timestamps[static_cast<size_t>(i)]) > 0;
        EXPECT_EQ(table.Inferred(i), inferred) << "frame " << i;
    }
    for (int i = 0; i < table.Known(); ++i) {
        int expected = -1;
        for (int key : c.keyframes) {
            if (key <= i)
                expected = key;
        }
        EXPECT_EQ(table.KeyframeAtOrBefore(i), expected) << "frame " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Packets, FrameTableTest,
    ::testing::Values(
        // Decode order I0 P3 B1 B2 P6 B4 B5 I7: each frame has its place once the decode
        // timestamps have passed it.
        TableCase{"BFrames",
                  {{0, -1, true},
                   {3, 0, false},
                   {1, 1, false},
                   {2, 2, false},
                   {6, 3, false},
                   {4, 4, false},
                   {5, 5, false},
                   {7, 6, true}},
                  {0, 1, 2, 3, 4, 5, 6, 7},
                  {0, 7},
                  {0, 0, 1, 2, 3, 4, 5, 6}},
        // Uneven steps, as a variable-rate movie has, and a late start.
        TableCase{"VariableRate",
                  {{1000, 1000, true},
                   {1033, 1033, false},
                   {1100, 1100, false},
                   {1233, 1233, true},
                   {1266, 1266, false}},
                  {1000, 1033, 1100, 1233, 1266},
                  {0, 3},
                  {0, 1, 2, 3, 4}},
        // Without decode timestamps nothing has its place before the end.
        TableCase{"NoDecodeTimestamps",
                  {{0, kNone, true}, {2, kNone, false}, {1, kNone, false}},
                  {0, 1, 2},
                  {0},
                  {0, 0, 0}},
        TableCase{
            "MissingPresentationTimestamp", {{0, 0, true}, {kNone, 1, false}}, {}, {}, {}, false},
        // A DVD's decode order I0 P3 B1 B2 P6 B4 B5 I7 P8, decoded a frame early, where only the
        // first picture and one B-picture carry a timestamp: a B-picture is shown at its decode
        // timestamp, a reference picture at the next one's, the last after everything else.
        // A reference picture holds the frames after it back until the next one comes.
        TableCase{"ProgramStreamPictures",
                  {{0, -1, true, Picture::Reference},
                   {kNone, 0, false, Picture::Reference},
                   {kNone, 1, false, Picture::Bidirectional},
                   {2, 2, false, Picture::Bidirectional},
                   {kNone, 3, false, Picture::Reference},
                   {kNone, 4, false, Picture::Bidirectional},
                   {kNone, 5, false, Picture::Bidirectional},
                   {kNone, 6, true, Picture::Reference},
                   {kNone, 7, false, Picture::Reference}},
                  {0, 1, 2, 3, 4, 5, 6, 7, 8},
                  {0, 7},
                  {0, 0, 0, 0, 3, 3, 3, 6, 7},
                  true,
                  {1, 3, 4, 5, 6, 7, 8}},
        // Kinds that do not fit the timestamps: an inferred one lands on a frame's own.
        TableCase{"ProgramStreamContradiction",
                  {{0, -1, true, Picture::Reference},
                   {kNone, 0, false, Picture::Reference},
                   {3, 1, false, Picture::Bidirectional},
                   {9, 3, false, Picture::Reference}},
                  {},
                  {},
                  {},
                  false},
        TableCase{
            "RepeatedTimestamp", {{0, 0, true}, {5, 1, false}, {5, 2, false}}, {}, {}, {}, false},
        // A packet presented before one already placed: the timestamps cannot be trusted.
        TableCase{"PresentedBeforeDecoded",
                  {{0, 0, true}, {2, 1, false}, {9, 8, false}, {1, 9, false}},
                  {},
                  {},
                  {},
                  false}),
    [](const ::testing::TestParamInfo<TableCase>& info) { return info.param.name; });

TEST(FrameTableKeyframes, FindsTheKeyframesAroundAFrame) {
    FrameTable table;
    for (int i = 0; i < 100; ++i) {
        table.AddPacket(i * 10, i * 10, i % 30 == 0);
    }
    table.Finish();
    EXPECT_EQ(table.KeyframeAtOrBefore(29), 0);
    EXPECT_EQ(table.KeyframeAtOrBefore(30), 30);
    EXPECT_EQ(table.KeyframeAtOrBefore(99), 90);
    EXPECT_EQ(table.KeyframeAfter(0), 30);
    EXPECT_EQ(table.KeyframeAfter(89), 90);
    EXPECT_EQ(table.KeyframeAfter(90), -1);
    EXPECT_EQ(table.IndexOf(15), -1);
}

// Keyframes are reached by their byte position in containers without an index; a packet whose
// position is not known lies after the last one that is.
TEST(FrameTableKeyframes, KnowsWhereEachKeyframeStarts) {
    FrameTable table;
    // Decode order I P B B I B B I, the first two I pictures and the P picture without a
    // timestamp: each is shown when the next reference picture is decoded.
    table.AddPacket(kNone, 0, true, Picture::Reference, 100);
    table.AddPacket(kNone, 1, false, Picture::Reference, 200);
    table.AddPacket(kNone, 2, false, Picture::Bidirectional, 300);
    table.AddPacket(kNone, 3, false, Picture::Bidirectional, -1);
    table.AddPacket(kNone, 4, true, Picture::Reference, -1);
    table.AddPacket(kNone, 5, false, Picture::Bidirectional, 500);
    table.AddPacket(kNone, 6, false, Picture::Bidirectional, 600);
    table.AddPacket(9, 7, true, Picture::Reference, 700);
    table.Finish();
    ASSERT_TRUE(table.Usable());
    ASSERT_EQ(table.Known(), 8);
    EXPECT_EQ(table.KeyframeAtOrBefore(5), 0);
    EXPECT_EQ(table.KeyframePosition(0), 100);
    EXPECT_EQ(table.KeyframeLeadIn(0), -1);  // nothing before the first
    EXPECT_EQ(table.KeyframeAtOrBefore(6), 6);
    EXPECT_EQ(table.KeyframePosition(6), 300);
    // Reading starts at the known position before the one of the reference picture before.
    EXPECT_EQ(table.KeyframeLeadIn(6), 100);
    EXPECT_EQ(table.KeyframePosition(7), 700);
    EXPECT_EQ(table.KeyframeLeadIn(7), 200);
    EXPECT_EQ(table.KeyframePosition(3), -1);  // no keyframe
    EXPECT_EQ(table.KeyframeLeadIn(3), -1);
    FrameTable unknown;
    unknown.AddPacket(0, 0, true);
    unknown.Finish();
    EXPECT_EQ(unknown.KeyframePosition(0), -1);
    EXPECT_EQ(unknown.KeyframeLeadIn(0), -1);
}

// Files joined end to end: ordered by the stream, the second file's frames follow the first's,
// though the container shows each of them at the time of one of the first's. The container's
// timestamps are then no clock and find no frame.
TEST(FrameTableOrderedByStream, FramesShownTwiceByTheContainerFollowTheRate) {
    FrameTable table;
    table.OrderByStream();
    for (int64_t i = 0; i < 6; ++i) {
        table.AddPacket(100 + i, 100 + i, i % 3 == 0, Picture::Unknown, 1000 + i * 10, i % 3);
    }
    table.Finish();
    ASSERT_TRUE(table.Usable());
    ASSERT_EQ(table.Known(), 6);
    EXPECT_TRUE(table.ClockByRate());
    EXPECT_EQ(table.ShownAt(4), kNone);
    EXPECT_EQ(table.SeekTimestamp(3), kNone);
    EXPECT_EQ(table.KeyframeAtOrBefore(5), 3);
    EXPECT_EQ(table.TimestampAt(1040), 104);
}

// Ordered by the stream alone, packets come in the order they are shown rather than decoded
// (a reference picture waits for the next one): each is still told by where it starts.
TEST(FrameTableOrderedByStream, PacketsAddedOutOfDecodeOrderAreToldByTheirPlaces) {
    FrameTable table;
    table.OrderByStreamAlone();
    // Decoded I0 P3 B1 B2 at 100, 200, 300, 400; added as shown.
    table.AddPacket(0, 0, true, Picture::Unknown, 100);
    table.AddPacket(1, 1, false, Picture::Unknown, 300);
    table.AddPacket(2, 2, false, Picture::Unknown, 400);
    table.AddPacket(3, 3, false, Picture::Unknown, 200);
    table.Finish();
    ASSERT_TRUE(table.Usable());
    EXPECT_TRUE(table.ClockByRate());
    ASSERT_EQ(table.Known(), 4);
    EXPECT_EQ(table.TimestampAt(200), 3);
    EXPECT_EQ(table.TimestampAt(300), 1);
    EXPECT_EQ(table.TimestampAt(400), 2);
    EXPECT_EQ(table.KeyframeAtOrBefore(3), 0);
    // A packet without a place of its own in the stream's order leaves nothing to rely on.
    FrameTable untold;
    untold.OrderByStreamAlone();
    untold.AddPacket(0, 0, true, Picture::Unknown, 100);
    untold.AddPacket(kNone, kNone, false, Picture::Unknown, 200);
    untold.Finish();
    EXPECT_FALSE(untold.Usable());
}

// Timestamps that start again (files joined end to end, or all alike) leave the order to the
// stream; one that goes back among the others, as damage makes it, does not.
TEST(FrameTableOrderedByStream, TimestampsThatStartAgainAreToldFromDamage) {
    const auto startedAgain = [](const std::vector<int64_t>& timestamps) {
        FrameTable table;
        for (const int64_t pts : timestamps) {
            table.AddPacket(pts, pts, false);
        }
        table.Finish();
        return std::pair(table.Usable(), table.StartedAgain());
    };
    EXPECT_EQ(startedAgain({10, 11, 12, 10, 11, 12}), std::pair(false, true));
    EXPECT_EQ(startedAgain({10, 11, 12, 3, 4}), std::pair(false, true));
    EXPECT_EQ(startedAgain({0, 0, 0, 0}), std::pair(false, true));
    EXPECT_EQ(startedAgain({10, 11, 12, 11, 13}), std::pair(false, false));
    EXPECT_EQ(startedAgain({10, 11, 12}), std::pair(true, false));
}

}  // namespace
