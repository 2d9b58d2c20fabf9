// The decoder on its own: what it says of each frame agrees with ffprobe's reading of the movie,
// and each opening is a session of its own, decoding a damaged movie as the first opening did.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "source/ffmpeg_log.h"
#include "source/movie_decoder.h"
#include "tests/support/crafted_movies.h"
#include "tests/support/packet_damage.h"
#include "tests/support/temp_folder.h"

namespace {

using testing_support::CraftedMovieRecipe;

// What the decoder says of one decoded frame.
struct Decoded {
    int64_t timestamp = 0;
    bool keyframe = false;
    bool damaged = false;
    int64_t position = -1;
    std::optional<int> packet;
    bool operator==(const Decoded&) const = default;
};

std::vector<Decoded> DecodeAll(MovieDecoder& decoder) {
    std::vector<Decoded> decoded;
    while (decoder.DecodeNext()) {
        decoded.push_back({decoder.Timestamp(), decoder.FrameIsKeyframe(), decoder.FrameDamaged(),
                           decoder.PacketPosition(), decoder.KeyframePacketNumber()});
    }
    return decoded;
}

// 160 × 120 H.264 with B-frames in MP4: decoded on one thread, the same way each time.
std::filesystem::path SmallMovie(const std::filesystem::path& folder, int frames) {
    CraftedMovieRecipe recipe;
    recipe.times = testing_support::ConstantRateTimes(frames, 25.0);
    recipe.bFrames = 2;
    recipe.keyframeInterval = 10;
    return testing_support::WriteCraftedMovie(folder, "small", recipe);
}

// Keyframes and packet places as FFmpeg's own tools list them: the decoder's word on each frame
// (read from fields that FFmpeg 6.1 moved) is theirs.
TEST(MovieDecoder, TellsKeyframesAndTheirPacketsAsFfprobeListsThem) {
    if (!testing_support::HasFfmpegEncoder("libx264")) {
        GTEST_SKIP() << "ffmpeg has no encoder libx264";
    }
    const testing_support::TempFolder folder;
    const std::filesystem::path movie = SmallMovie(folder.Path(), 40);
    const std::vector<testing_support::ProbedFrame> probed = testing_support::ProbeFrames(movie);
    const std::vector<testing_support::ListedPacket> packets =
        testing_support::ListedPackets(movie);
    ASSERT_EQ(probed.size(), 40u);
    ASSERT_EQ(packets.size(), 40u);

    MovieDecoder decoder;
    ASSERT_EQ(decoder.Open(movie.string()), Demuxer::Result::Opened);
    const std::vector<Decoded> decoded = DecodeAll(decoder);
    ASSERT_EQ(decoded.size(), probed.size());
    int keyframes = 0;
    for (size_t i = 0; i < decoded.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(decoded[i].keyframe, probed[i].keyframe);
        bool listed = false;
        for (const testing_support::ListedPacket& packet : packets) {
            listed = listed || static_cast<int64_t>(packet.position) == decoded[i].position;
        }
        EXPECT_TRUE(listed) << "at byte " << decoded[i].position;
        if (decoded[i].keyframe) {
            ++keyframes;
            // Its packet's number among the packets read, as they are stored.
            ASSERT_TRUE(decoded[i].packet.has_value());
            const testing_support::ListedPacket& packet = packets.at(*decoded[i].packet);
            EXPECT_EQ(static_cast<int64_t>(packet.position), decoded[i].position);
            EXPECT_TRUE(packet.keyframe);
        } else {
            EXPECT_FALSE(decoded[i].packet.has_value());
        }
    }
    EXPECT_EQ(keyframes, 4);
}

// Damage that one reading of the movie met belongs to that reading: once the movie is opened
// again, nothing of it is left, and the movie decodes frame for frame as it did the first time,
// the damage counted afresh.
TEST(MovieDecoder, EachOpeningDecodesADamagedMovieAsTheFirstDid) {
    if (!testing_support::HasFfmpegEncoder("libx264")) {
        GTEST_SKIP() << "ffmpeg has no encoder libx264";
    }
    // As the program does: the errors the decoder logs tell of damage.
    SetUpFfmpegLog();
    const testing_support::TempFolder folder;
    const std::filesystem::path movie =
        testing_support::PacketsZeroed(SmallMovie(folder.Path(), 60), 14, 3, 8);

    MovieDecoder decoder;
    ASSERT_EQ(decoder.Open(movie.string()), Demuxer::Result::Opened);
    const std::vector<Decoded> first = DecodeAll(decoder);
    const int damage = decoder.Damage();
    ASSERT_GT(damage, 0);
    ASSERT_GT(first.size(), 30u);

    for (const bool closedBetween : {false, true}) {
        SCOPED_TRACE(closedBetween ? "closed, then opened" : "opened again");
        if (closedBetween) {
            decoder.Close();
            EXPECT_FALSE(decoder.IsOpen());
            EXPECT_EQ(decoder.Damage(), 0);
        }
        ASSERT_EQ(decoder.Open(movie.string()), Demuxer::Result::Opened);
        EXPECT_EQ(decoder.Damage(), 0);
        EXPECT_EQ(decoder.DamageBeforeKeyPacket(), 0);
        EXPECT_EQ(DecodeAll(decoder), first);
        EXPECT_EQ(decoder.Damage(), damage);
    }
}

}  // namespace
