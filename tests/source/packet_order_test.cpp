// The display order of a stream's packets told by the stream alone: by picture kinds, or as
// decoded.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "source/packet_order.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace {

using Picture = FrameTable::Picture;

std::unique_ptr<PacketOrder> OrderFor(AVCodecID id) {
    AVCodecParameters* codec = avcodec_parameters_alloc();
    codec->codec_type = AVMEDIA_TYPE_VIDEO;
    codec->codec_id = id;
    std::unique_ptr<PacketOrder> order = PacketOrder::For(codec);
    avcodec_parameters_free(&codec);
    return order;
}

// The packets' numbers as they are shown, each with its shown place.
std::vector<std::pair<size_t, int64_t>> Shown(PacketOrder& order,
                                              const std::vector<Picture>& pictures) {
    std::vector<std::pair<size_t, int64_t>> shown;
    const auto take = [&](const std::vector<PacketOrder::Placed>& placed) {
        for (const auto& [number, stamp] : placed) {
            shown.emplace_back(number, stamp ? stamp->pts : -1);
        }
    };
    for (size_t i = 0; i < pictures.size(); ++i) {
        take(order.Next(i, nullptr, pictures[i]));
    }
    take(order.Finish());
    return shown;
}

TEST(PacketOrder, AnMpegReferencePictureIsShownWhenTheNextOneIsDecoded) {
    const std::unique_ptr<PacketOrder> order = OrderFor(AV_CODEC_ID_MPEG2VIDEO);
    ASSERT_NE(order, nullptr);
    // Decoded I P B B P B: shown I B B P B P.
    const std::vector<std::pair<size_t, int64_t>> expected = {{0, 0}, {2, 1}, {3, 2},
                                                              {1, 3}, {5, 4}, {4, 5}};
    EXPECT_EQ(Shown(*order, {Picture::Reference, Picture::Reference, Picture::Bidirectional,
                             Picture::Bidirectional, Picture::Reference, Picture::Bidirectional}),
              expected);
}

TEST(PacketOrder, APictureOfUnknownKindHasNoPlace) {
    const std::unique_ptr<PacketOrder> order = OrderFor(AV_CODEC_ID_MPEG4);
    ASSERT_NE(order, nullptr);
    const std::vector<std::pair<size_t, int64_t>> expected = {{1, -1}, {0, 0}};
    EXPECT_EQ(Shown(*order, {Picture::Reference, Picture::Unknown}), expected);
}

TEST(PacketOrder, FramesOfCodecsWithoutReorderingAreShownAsDecoded) {
    for (const AVCodecID id : {AV_CODEC_ID_VP8, AV_CODEC_ID_MJPEG}) {
        const std::unique_ptr<PacketOrder> order = OrderFor(id);
        ASSERT_NE(order, nullptr) << avcodec_get_name(id);
        const std::vector<std::pair<size_t, int64_t>> expected = {{0, 0}, {1, 1}, {2, 2}};
        EXPECT_EQ(Shown(*order, {Picture::Unknown, Picture::Unknown, Picture::Unknown}), expected);
    }
    // A codec that reorders its frames by rules not read here tells nothing.
    EXPECT_EQ(OrderFor(AV_CODEC_ID_VC1), nullptr);
}

}  // namespace
