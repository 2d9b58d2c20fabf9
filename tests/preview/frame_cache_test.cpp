// The preview's frame cache: within its budget, the frames nearest the position are kept.
#include <gtest/gtest.h>

#include <vector>

#include "preview/frame_cache.h"

namespace {

// A frame of 100 bytes whose first byte is its index.
cv::Mat Frame(int index) {
    // 10 x 10 pixels of one byte make the 100 bytes that the budgets below count in. The index is
    // stored in one byte, so it has to stay below 256.
    cv::Mat frame(10, 10, CV_8UC1, cv::Scalar(0));
    frame.at<unsigned char>(0, 0) = static_cast<unsigned char>(index);
    return frame;
}

// Asks for each index from first to last, both included, and returns those found in ascending
// order. It also checks that the picture found is the one stored under that index.
std::vector<int> Held(const FrameCache& cache, int from, int to) {
    std::vector<int> held;
    for (int i = from; i <= to; ++i) {
        if (const auto frame = cache.Find(i)) {
            EXPECT_EQ(frame->at<unsigned char>(0, 0), i);
            held.push_back(i);
        }
    }
    return held;
}

TEST(FrameCache, KeepsTheFramesNearestThePositionWithinItsBudget) {
    using Indices = std::vector<int>;
    // The budget of 300 holds three frames. In the forward case 1, 2 and 3 fill it; putting 4 at
    // position 5 drops 1, which is 4 away, and putting 5 drops 2, which is 3 away, leaving 3, 4
    // and 5.
    const struct {
        const char* what;
        std::vector<std::pair<int, int>> puts;  // (index, position)
        Indices held;
    } cases[] = {
        {"within the budget", {{1, 1}, {2, 2}, {3, 3}}, {1, 2, 3}},
        {"forward: the oldest behind goes", {{1, 5}, {2, 5}, {3, 5}, {4, 5}, {5, 5}}, {3, 4, 5}},
        {"backward: the farthest ahead goes", {{9, 5}, {8, 5}, {7, 5}, {6, 5}, {5, 5}}, {5, 6, 7}},
        {"a frame farther than all is not kept", {{4, 5}, {5, 5}, {6, 5}, {20, 5}}, {4, 5, 6}},
        {"a frame put again counts once", {{1, 1}, {1, 1}, {2, 2}, {3, 3}}, {1, 2, 3}},
        {"around a later position", {{1, 1}, {2, 2}, {3, 3}, {10, 10}}, {2, 3, 10}},
    };
    for (const auto& c : cases) {
        FrameCache cache(300);
        for (const auto& [index, position] : c.puts) {
            cache.Put(index, Frame(index), position);
        }
        EXPECT_EQ(Held(cache, 0, 30), c.held) << c.what;
        // The byte count has to follow the frames held, so one dropped or put twice must not stay
        // counted.
        EXPECT_EQ(cache.Bytes(), 100 * c.held.size()) << c.what;
        EXPECT_LE(cache.Bytes(), 300u) << c.what;
    }
}

TEST(FrameCache, CountsFramesOfASizeAndHoldsNoneLargerThanItsBudget) {
    FrameCache cache(250);
    // 250 / 100 rounds down to two whole frames.
    EXPECT_EQ(cache.Capacity(Frame(0)), 2u);
    // 20 x 20 is 400 bytes, more than the whole budget, so it is not stored even in an empty
    // cache.
    cache.Put(0, cv::Mat(20, 20, CV_8UC1), 0);
    EXPECT_EQ(cache.Count(), 0u);
    // An empty picture takes no bytes and would always fit, yet it is not stored either.
    cache.Put(1, cv::Mat(), 1);
    EXPECT_EQ(cache.Count(), 0u);
    cache.Put(2, Frame(2), 2);
    cache.Clear();
    EXPECT_EQ(cache.Count(), 0u);
    EXPECT_EQ(cache.Bytes(), 0u);
    EXPECT_FALSE(cache.Find(2));
}

}  // namespace
