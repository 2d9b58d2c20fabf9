// The frames read cut at keyframes into pieces, and the number of decoders for them, without a
// movie: every case a table row.
#include <gtest/gtest.h>

#include <vector>

#include "source/frame_pieces.h"

namespace {

// A keyframe every ten frames.
int EveryTen(int index) {
    // Integer division drops the last digit: 16 / 10 * 10 is 10.
    return index / 10 * 10;
}

TEST(CutAtKeyframes, OnePiecePerKeyframe) {
    const struct {
        const char* what;
        std::vector<int> frames;
        // One flag per frame; left empty, every frame counts as pictured.
        std::vector<bool> pictured;
        // Keyframe, first position in `frames`, position past the last, pictured frames, and span
        // from the keyframe through the last frame: 12 and 16 give {10, 3, 5, 2, 7}, as 16 - 10 +
        // 1 is 7.
        std::vector<FramePiece> pieces;
    } cases[] = {
        {"none", {}, {}, {}},
        {"one frame", {7}, {}, {{0, 0, 1, 1, 8}}},
        {"every fourth",
         {0, 4, 8, 12, 16, 20},
         {},
         {{0, 0, 3, 3, 9}, {10, 3, 5, 2, 7}, {20, 5, 6, 1, 1}}},
        {"far apart: a piece each",
         {3, 45, 99},
         {},
         {{0, 0, 1, 1, 4}, {40, 1, 2, 1, 6}, {90, 2, 3, 1, 10}}},
        {"every frame, some converted",
         {8, 9, 10, 11},
         {true, false, false, true},
         {{0, 0, 2, 1, 10}, {10, 2, 4, 1, 2}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CutAtKeyframes(c.frames, c.pictured, EveryTen), c.pieces) << c.what;
    }
}

TEST(CutAtKeyframes, NothingWhereAKeyframeIsNotKnown) {
    // Frames 5 and 15 have a keyframe, yet the unknown one of 25 empties the whole result.
    EXPECT_TRUE(
        CutAtKeyframes({5, 15, 25}, {}, [](int index) { return index < 20 ? 0 : -1; }).empty());
}

// `count` pieces of `pictures` pictures each, `span` frames from their keyframes.
std::vector<FramePiece> Pieces(int count, std::size_t pictures, int span = 30) {
    std::vector<FramePiece> pieces;
    for (int i = 0; i < count; ++i) {
        // Each piece starts at position 0, unlike those cut from a real list, so these suit checks
        // of counts and spans.
        pieces.push_back({i * 30, 0, pictures, pictures, span});
    }
    return pieces;
}

TEST(ChoosePieceDecoding, SeveralDecodersWhereTheirPicturesFit) {
    const struct {
        const char* what;
        std::vector<FramePiece> pieces;
        int cores;
        int picturesAhead;
        // Decoders, then threads for each. With 15 cores and 20 pictures ahead, three pictures a
        // piece give 20 / 3 = 6 decoders and 15 / 6 = 2 threads; ten a piece would fit just two,
        // so the default stands. Short spans limit decoders too: 50 pieces of 4 frames make 200 /
        // 24 = 8.
        PieceDecoding how;
    } cases[] = {
        {"a picture a piece, many pieces: a decoder a core", Pieces(50, 1), 15, 20, {15, 1}},
        {"few pieces: more threads each", Pieces(5, 1), 15, 20, {5, 3}},
        {"three pictures a piece: as many as fit", Pieces(50, 3), 15, 20, {6, 2}},
        {"a long group of pictures a piece: one decoder", Pieces(6, 250), 15, 20, {}},
        {"fewer than four fit: one decoder", Pieces(50, 10), 15, 20, {}},
        {"one piece", Pieces(1, 1), 15, 20, {}},
        {"one core", Pieces(50, 1), 1, 20, {}},
        {"two cores: two decoders", Pieces(50, 1), 2, 8, {2, 1}},
        {"two cores, two pictures fit: two decoders", Pieces(50, 4), 2, 8, {2, 1}},
        {"keyframes far apart: two decoders of a thread each, nothing decoded past them",
         Pieces(25, 1, 1),
         15,
         20,
         {2, 1}},
        {"a few frames each: a decoder for every 24", Pieces(50, 1, 4), 15, 20, {8, 1}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ChoosePieceDecoding(c.pieces, c.cores, c.picturesAhead), c.how) << c.what;
    }
}

}  // namespace
