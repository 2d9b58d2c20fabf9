// The table of the tone mapping against FFmpeg's own tonemap filter on frames of random linear
// colours, for every operator, with and without the content's brightest light stated.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "source/tone_map_table.h"

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/frame.h>
#include <libavutil/mastering_display_metadata.h>
}

namespace {

// A frame of planar float red-green-blue in linear light, up to 100 times SDR's white.
AVFrame* RandomLight(bool statesPeak) {
    AVFrame* frame = av_frame_alloc();
    frame->format = AV_PIX_FMT_GBRPF32LE;
    frame->width = 256;
    frame->height = 16;
    frame->color_trc = AVCOL_TRC_LINEAR;
    frame->color_primaries = AVCOL_PRI_BT709;
    frame->colorspace = AVCOL_SPC_BT2020_NCL;
    frame->sample_aspect_ratio = AVRational{1, 1};
    EXPECT_GE(av_frame_get_buffer(frame, 0), 0);
    if (statesPeak) {
        AVContentLightMetadata* light = av_content_light_metadata_create_side_data(frame);
        light->MaxCLL = 1500;
        light->MaxFALL = 400;
    }
    std::mt19937 random(11);
    // Brightness spread evenly over its logarithm, most of it below SDR's white.
    std::uniform_real_distribution<float> stops(-12.0f, 6.7f);
    std::uniform_real_distribution<float> share(0.0f, 1.0f);
    for (int y = 0; y < frame->height; ++y) {
        for (int plane = 0; plane < 3; ++plane) {
            auto* line = reinterpret_cast<float*>(frame->data[plane] + y * frame->linesize[plane]);
            for (int x = 0; x < frame->width; ++x) {
                line[x] = std::exp2(stops(random)) * share(random);
            }
        }
    }
    return frame;
}

// The frame through FFmpeg's filter with `options`.
AVFrame* Filtered(const AVFrame& frame, const std::string& options) {
    AVFilterGraph* graph = avfilter_graph_alloc();
    AVFilterContext* source = nullptr;
    AVFilterContext* sink = nullptr;
    const std::string size =
        "video_size=" + std::to_string(frame.width) + "x" + std::to_string(frame.height) +
        ":pix_fmt=" + std::to_string(frame.format) + ":time_base=1/25:pixel_aspect=1/1";
    AVFilterInOut* outputs = avfilter_inout_alloc();
    AVFilterInOut* inputs = avfilter_inout_alloc();
    AVFrame* filtered = av_frame_alloc();
    EXPECT_GE(avfilter_graph_create_filter(&source, avfilter_get_by_name("buffer"), "in",
                                           size.c_str(), nullptr, graph),
              0);
    EXPECT_GE(avfilter_graph_create_filter(&sink, avfilter_get_by_name("buffersink"), "out",
                                           nullptr, nullptr, graph),
              0);
    outputs->name = av_strdup("in");
    outputs->filter_ctx = source;
    inputs->name = av_strdup("out");
    inputs->filter_ctx = sink;
    const std::string chain = "tonemap=" + options;
    EXPECT_GE(avfilter_graph_parse_ptr(graph, chain.c_str(), &inputs, &outputs, nullptr), 0);
    EXPECT_GE(avfilter_graph_config(graph, nullptr), 0);
    AVFrame* input = av_frame_clone(&frame);
    EXPECT_GE(av_buffersrc_add_frame(source, input), 0);
    EXPECT_GE(av_buffersink_get_frame(sink, filtered), 0);
    av_frame_free(&input);
    avfilter_inout_free(&outputs);
    avfilter_inout_free(&inputs);
    avfilter_graph_free(&graph);
    return filtered;
}

TEST(ToneMapTable, EveryOperatorGivesWhatFfmpegsFilterGives) {
    for (const bool statesPeak : {false, true}) {
        for (const char* toneMap : {"mobius", "hable", "reinhard", "clip"}) {
            SCOPED_TRACE(std::string(toneMap) + (statesPeak ? " with MaxCLL" : ""));
            AVFrame* light = RandomLight(statesPeak);
            const std::string options = std::string("tonemap=") + toneMap;
            const std::optional<ToneMapTable> table = ToneMapTable::Sample(*light, options);
            ASSERT_TRUE(table.has_value());
            AVFrame* filtered = Filtered(*light, options);
            ASSERT_EQ(av_frame_make_writable(light), 0);
            table->Apply(*light);
            float largest = 0.0f;
            for (int y = 0; y < light->height; ++y) {
                for (int plane = 0; plane < 3; ++plane) {
                    const auto* ours = reinterpret_cast<const float*>(light->data[plane] +
                                                                      y * light->linesize[plane]);
                    const auto* theirs = reinterpret_cast<const float*>(
                        filtered->data[plane] + y * filtered->linesize[plane]);
                    for (int x = 0; x < light->width; ++x) {
                        largest = std::max(
                            largest, std::abs(ours[x] - theirs[x]) / std::max(theirs[x], 1e-3f));
                    }
                }
            }
            // A thousandth of the light is far less than a level of an 8-bit image.
            EXPECT_LE(largest, 1e-3f);
            av_frame_free(&filtered);
            av_frame_free(&light);
        }
    }
}

}  // namespace
