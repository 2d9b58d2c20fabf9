// Scaling frames into a picture area of a canvas: colours, grey ramp, odd row lengths.
#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include "tests/support/test_movie.h"
#include "view/frame_scaling.h"

namespace {

// A canvas of 4-byte pixels with a picture area inside it, the rest marked so that a write
// outside the area shows.
struct Canvas {
    // The picture is a window into the canvas's own memory, with margins of 10 pixels left, 20
    // right, 7 above and 13 below. Its rows are therefore not contiguous, and a writer that
    // ignores the row step would hit the margin.
    explicit Canvas(cv::Size area) : pixels(area.height + 20, area.width + 30, CV_8UC4, kMark) {
        picture = pixels(cv::Rect(10, 7, area.width, area.height));
    }
    // Works on a clone, covering the picture area with the mark so that only changed margin bytes
    // can differ.
    bool OutsideUntouched() const {
        cv::Mat copy = pixels.clone();
        copy(cv::Rect(10, 7, picture.cols, picture.rows)).setTo(kMark);
        return cv::countNonZero(copy.reshape(1) != 77) == 0;
    }
    // All four bytes are equal, so one comparison with 77 after reshape(1) covers each channel.
    static inline const cv::Scalar kMark{77, 77, 77, 77};
    cv::Mat pixels;
    cv::Mat picture;
};

cv::Vec4b At(const cv::Mat& picture, int x, int y) {
    return picture.at<cv::Vec4b>(y, x);
}

TEST(FrameScaling, UniformFramesStayUniformAndOpaqueAtEveryScale) {
    const struct {
        cv::Size frame;
        cv::Size area;
    } cases[] = {
        {{1920, 1080}, {938, 528}}, {{3840, 2160}, {938, 528}}, {{1919, 1079}, {400, 225}},
        {{1280, 720}, {938, 528}},  {{320, 240}, {704, 528}},   {{854, 480}, {854, 480}},
        {{3, 2}, {1, 1}},
    };
    for (const auto& c : cases) {
        const cv::Mat frame(c.frame, CV_8UC3, cv::Scalar(10, 20, 30));
        Canvas canvas(c.area);
        // OpenCV reallocates an output whose size or type does not match. The address is kept to
        // show that the result went into the canvas and not into a new buffer.
        const uchar* buffer = canvas.picture.data;
        ScaleFrameInto(frame, canvas.picture);
        SCOPED_TRACE(testing::Message() << c.frame << " into " << c.area);
        EXPECT_EQ(canvas.picture.data, buffer);
        EXPECT_TRUE(canvas.OutsideUntouched());
        cv::Mat expected(c.area, CV_8UC4, cv::Scalar(10, 20, 30, 255));
        // The comparison yields four channels, while countNonZero accepts only one, hence the
        // reshape.
        const cv::Mat differs = canvas.picture != expected;
        EXPECT_EQ(cv::countNonZero(differs.reshape(1)), 0);
    }
}

TEST(FrameScaling, TheIndexOfAFrameSurvivesScaling) {
    for (const cv::Size area : {cv::Size(938, 528), cv::Size(300, 169), cv::Size(1200, 675)}) {
        const cv::Mat frame = testing_support::MakeIndexedFrame(4321, 1920, 1080);
        Canvas canvas(area);
        ScaleFrameInto(frame, canvas.picture);
        cv::Mat bgr;
        cv::cvtColor(canvas.picture, bgr, cv::COLOR_BGRA2BGR);
        EXPECT_EQ(testing_support::ReadFrameIndex(bgr), 4321) << area;
    }
}

TEST(FrameScaling, RowsThatAreNotFourByteMultiplesAreNotSheared) {
    // 854 x 3 = 2562 bytes a row. A white column at x = 400 stays one straight column.
    cv::Mat frame(480, 854, CV_8UC3, cv::Scalar(0, 0, 0));
    frame.col(400).setTo(cv::Scalar(255, 255, 255));
    // The same size as the frame, so no resampling blurs the column. If rows were taken as padded
    // to 2564 bytes, the column would drift by two bytes a row.
    Canvas canvas(cv::Size(854, 480));
    ScaleFrameInto(frame, canvas.picture);
    for (int y = 0; y < 480; ++y) {
        ASSERT_EQ(At(canvas.picture, 400, y), cv::Vec4b(255, 255, 255, 255)) << y;
        ASSERT_EQ(At(canvas.picture, 399, y), cv::Vec4b(0, 0, 0, 255)) << y;
        ASSERT_EQ(At(canvas.picture, 401, y), cv::Vec4b(0, 0, 0, 255)) << y;
    }
}

TEST(FrameScaling, GreyFramesGoThroughTheGreyRamp) {
    cv::Mat frame(100, 256, CV_8UC1);
    for (int x = 0; x < 256; ++x) {
        frame.col(x).setTo(x);
    }
    // At the frame's own size column x still holds value x, so the value serves as the column to
    // read.
    Canvas canvas(cv::Size(256, 100));
    ScaleFrameInto(frame, canvas.picture);
    for (const int value : {0, 1, 128, 254, 255}) {
        EXPECT_EQ(At(canvas.picture, value, 50), cv::Vec4b(value, value, value, 255));
    }
}

TEST(FrameScaling, AlphaIsNotDrawnAndOtherFramesLeaveBlack) {
    const cv::Mat bgra(40, 40, CV_8UC4, cv::Scalar(1, 2, 3, 0));
    Canvas canvas(cv::Size(20, 20));
    ScaleFrameInto(bgra, canvas.picture);
    EXPECT_EQ(At(canvas.picture, 5, 5), cv::Vec4b(1, 2, 3, 255));

    const cv::Mat deep(40, 40, CV_16UC3, cv::Scalar(1000, 2000, 3000));
    // The canvas is reused on purpose: the pixel held (1, 2, 3, 255) before, so black shows that
    // an unsupported depth clears the area and does not just leave it alone.
    ScaleFrameInto(deep, canvas.picture);
    EXPECT_EQ(At(canvas.picture, 5, 5), cv::Vec4b(0, 0, 0, 255));
    EXPECT_TRUE(canvas.OutsideUntouched());
}

}  // namespace
