// The decoder's threads: as many as the picture is worth, never more than the cores, never none.
#include <gtest/gtest.h>

#include "source/decoder_threads.h"

namespace {

TEST(DecoderThreadCount, FollowsThePictureSizeWithinTheCores) {
    const struct {
        int width;
        int height;
        unsigned cores;
        int threads;
    } cases[] = {
        {160, 120, 15, 1},    {640, 480, 15, 1},    {800, 600, 15, 8},  {1920, 1080, 15, 15},
        {3840, 2160, 64, 16}, {1920, 1080, 2, 2},   {1920, 1080, 0, 1}, {0, 0, 8, 8},
        {-5, 100, 8, 8},      {65536, 65536, 4, 4},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DecoderThreadCount(c.width, c.height, c.cores), c.threads)
            << c.width << "x" << c.height << " on " << c.cores << " cores";
    }
}

}  // namespace
