// The picks' measures on small grey pictures of known content: the copy's size, detail, tones
// and their distance, the difference hash and its distance.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <vector>

#include <opencv2/imgproc.hpp>

#include "frame/grey_copy.h"
#include "walk/frame_analysis.h"

namespace {

cv::Mat Uniform(int width, int height, int value) {
    return cv::Mat(height, width, CV_8UC1, cv::Scalar(value));
}

// Each quarter of a 4 × 4 picture at its own value: top left, top right, bottom left, bottom right.
cv::Mat Quarters(int topLeft, int topRight, int bottomLeft, int bottomRight) {
    cv::Mat grey(4, 4, CV_8UC1);
    grey(cv::Rect(0, 0, 2, 2)).setTo(topLeft);
    grey(cv::Rect(2, 0, 2, 2)).setTo(topRight);
    grey(cv::Rect(0, 2, 2, 2)).setTo(bottomLeft);
    grey(cv::Rect(2, 2, 2, 2)).setTo(bottomRight);
    return grey;
}

TEST(FrameAnalysis, TheGreyCopyHas256PixelsOnTheLongerSideAndTheFramesShape) {
    const struct {
        int width, height;
        cv::Size expected;
    } cases[] = {
        {1920, 1080, {256, 144}}, {1080, 1920, {144, 256}}, {256, 256, {256, 256}},
        {100, 50, {100, 50}},     {257, 10, {256, 10}},     {4000, 1, {256, 1}},
        {0, 0, {1, 1}},           {-5, 20, {1, 20}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AnalysisSize(c.width, c.height), c.expected) << c.width << " x " << c.height;
    }
}

// Each pixel of the copy is the rounded mean of the whole pixels of its block; blocks of unequal
// sizes where the sides do not divide.
TEST(FrameAnalysis, TheGreyCopyAveragesTheBlockOfWholePixelsEachPixelCovers) {
    cv::Mat plane(3, 5, CV_8UC1);
    const uchar values[] = {0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120, 130, 255};
    std::copy(std::begin(values), std::end(values), plane.data);
    const struct {
        cv::Size size;
        std::vector<int> expected;
    } cases[] = {
        {{5, 3}, {0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120, 130, 255}},
        // Columns 0-1 and 2-4, row 0 and rows 1-2: (0+10)/2, (20+30+40)/3, ...
        {{2, 2}, {5, 30, 80, 124}},
        {{1, 1}, {78}},
        {{5, 1}, {50, 60, 70, 80, 128}},
    };
    for (const auto& c : cases) {
        cv::Mat grey;
        ShrinkToGrey(plane, c.size, grey);
        ASSERT_EQ(grey.size(), c.size);
        EXPECT_EQ(std::vector<int>(grey.begin<uchar>(), grey.end<uchar>()), c.expected) << c.size;
    }
    // A view into a larger picture reads only its own pixels.
    cv::Mat wide(4, 8, CV_8UC1, cv::Scalar(200));
    wide(cv::Rect(2, 1, 4, 2)).setTo(40);
    cv::Mat grey;
    ShrinkToGrey(wide(cv::Rect(2, 1, 4, 2)), {2, 1}, grey);
    EXPECT_EQ(std::vector<int>(grey.begin<uchar>(), grey.end<uchar>()), (std::vector<int>{40, 40}));
}

TEST(FrameAnalysis, SharpnessIsTheVarianceOfTheLaplacian) {
    EXPECT_EQ(Sharpness(Uniform(16, 16, 90)), 0.0);
    // One bright pixel in the middle of a dark 5 × 5 picture: the Laplacian is -4 × 255 there and
    // 255 at its four neighbours, its mean 0, so the variance is (1020² + 4 × 255²) / 25.
    cv::Mat spike = Uniform(5, 5, 0);
    spike.at<uchar>(2, 2) = 255;
    EXPECT_NEAR(Sharpness(spike), 52020.0, 1e-6);
    // Blurring takes detail away.
    cv::Mat checks(64, 64, CV_8UC1);
    for (int y = 0; y < checks.rows; ++y) {
        for (int x = 0; x < checks.cols; ++x) {
            checks.at<uchar>(y, x) = ((x / 4 + y / 4) % 2) * 255;
        }
    }
    cv::Mat blurred;
    cv::GaussianBlur(checks, blurred, cv::Size(9, 9), 3.0);
    EXPECT_GT(Sharpness(checks), Sharpness(blurred) * 4);
}

TEST(FrameAnalysis, TonesAreTheSharesOf32LevelsInEachQuarter) {
    const ToneHistogram tones = TonesOf(Quarters(0, 80, 160, 255));
    // Levels 0, 10, 20 and 31 (the value's top five bits), one in each quarter.
    const int levels[] = {0, 10, 20, 31};
    for (int quarter = 0; quarter < 4; ++quarter) {
        for (int level = 0; level < 32; ++level) {
            EXPECT_EQ(tones[static_cast<std::size_t>(quarter * 32 + level)],
                      level == levels[quarter] ? 1.0f : 0.0f)
                << "quarter " << quarter << " level " << level;
        }
    }
    // Half of a quarter at another level.
    cv::Mat half = Uniform(4, 4, 0);
    half(cv::Rect(0, 0, 2, 1)).setTo(255);
    EXPECT_EQ(TonesOf(half)[0], 0.5f);
    EXPECT_EQ(TonesOf(half)[31], 0.5f);
}

TEST(FrameAnalysis, ToneDistanceIsHalfTheSummedDifferencesAveragedOverTheQuarters) {
    const struct {
        const char* what;
        cv::Mat a, b;
        double expected;
    } cases[] = {
        {"the same picture", Quarters(0, 80, 160, 255), Quarters(0, 80, 160, 255), 0.0},
        {"a change within one level", Uniform(4, 4, 64), Uniform(4, 4, 71), 0.0},
        {"no level in common", Uniform(4, 4, 0), Uniform(4, 4, 255), 1.0},
        {"one quarter changed", Quarters(0, 0, 0, 0), Quarters(255, 0, 0, 0), 0.25},
        {"the same tones laid out otherwise", Quarters(0, 255, 0, 255), Quarters(255, 0, 255, 0),
         1.0},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(ToneDistance(TonesOf(c.a), TonesOf(c.b)), c.expected, 1e-9) << c.what;
        EXPECT_NEAR(ToneDistance(TonesOf(c.b), TonesOf(c.a)), c.expected, 1e-9) << c.what;
    }
}

TEST(FrameAnalysis, TheHashHasABitForEachPixelBrighterThanItsRightNeighbour) {
    // 9 × 8 pictures are hashed as they are.
    cv::Mat falling(8, 9, CV_8UC1);
    cv::Mat rising(8, 9, CV_8UC1);
    for (int x = 0; x < 9; ++x) {
        falling.col(x).setTo(240 - 20 * x);
        rising.col(x).setTo(20 * x);
    }
    EXPECT_EQ(PictureHash(falling), ~uint64_t{0});
    EXPECT_EQ(PictureHash(rising), uint64_t{0});
    EXPECT_EQ(PictureHash(Uniform(9, 8, 77)), uint64_t{0});
    // The first row alone falls: its bits are the hash's top eight.
    cv::Mat firstRow = rising.clone();
    falling.row(0).copyTo(firstRow.row(0));
    EXPECT_EQ(PictureHash(firstRow), uint64_t{0xFF} << 56);
    // A larger picture is reduced first: the same shape gives the same hash.
    cv::Mat large;
    cv::resize(falling, large, cv::Size(90, 80), 0, 0, cv::INTER_NEAREST);
    EXPECT_EQ(PictureHash(large), ~uint64_t{0});

    EXPECT_EQ(HashDistance(0, ~uint64_t{0}), 64);
    EXPECT_EQ(HashDistance(0b1011, 0b0001), 2);
    EXPECT_EQ(HashDistance(0x1234, 0x1234), 0);
}

}  // namespace
