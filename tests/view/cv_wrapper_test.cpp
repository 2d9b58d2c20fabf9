// The frame view on screen: the fit on grabbed pixels, the deep copy, the drop hint.
#include <gtest/gtest.h>

#include <QImage>
#include <QTest>
#include <opencv2/imgproc.hpp>

#include "tests/support/test_movie.h"
#include "tests/support/unpainted_pixels.h"
#include "view/cv_wrapper.h"
#include "view/view_fit.h"

namespace {

// Shows a CvWrapper, hands it frames by pointer through SetImage, and reads back what was painted
// as a grabbed image cropped to the client area. The colours found there are compared with the
// rectangle FitFrame gives for the same sizes, with the index drawn into a test frame, or with the
// dark pixels of the hint text. Shown views are sized first, because the fit depends on the client
// area; the scale test instead gives the view to a helper that looks for unpainted pixels.
const QColor kRed(255, 0, 0);
const QColor kBlack(0, 0, 0);

// GoogleTest builds a new fixture for each test, so a view starts without a frame. Within one test
// the same view serves all table rows and keeps the frame of the row before.
class FrameView : public ::testing::Test {
protected:
    // A view whose client area (inside the border) is `client`.
    void ShowWithClient(QSize client) {
        // The border takes one pixel on each side, so a client of 800x400 needs a widget of
        // 802x402.
        view.resize(client + QSize(2, 2));
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    }
    // The client area as grabbed, without the border.
    QImage Client() { return view.grab().toImage().copy(view.ClientRect()); }

    CvWrapper view;
};

// Width comes first here but cv::Mat takes rows first, hence the swap. The scalar is in BGR order:
// (0, 0, 255) is red.
cv::Mat Solid(int width, int height, cv::Scalar bgr) {
    return cv::Mat(height, width, CV_8UC3, bgr);
}

// Text pixels of the hint: dark pixels of a row, as x positions.
std::vector<int> DarkColumns(const QImage& image, int y) {
    std::vector<int> columns;
    for (int x = 0; x < image.width(); ++x) {
        // Pure red has a qGray of 87 and so counts as dark, as black bands do. Hint tests
        // therefore need light pictures that fill the client area.
        if (qGray(image.pixel(x, y)) < 100) {
            columns.push_back(x);
        }
    }
    return columns;
}

TEST_F(FrameView, TheFitOnGrabbedPixels) {
    const struct {
        // The 640x480 row fills its area and skips all four band checks. The 320x240 row is
        // enlarged to 400x300, with 50 columns of black on either side.
        QSize frame, client;
    } cases[] = {
        {{1920, 1080}, {800, 400}}, {{1920, 1080}, {800, 600}}, {{1920, 1080}, {800, 601}},
        {{640, 480}, {640, 480}},   {{1080, 1920}, {800, 600}}, {{320, 240}, {500, 300}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frame.width() << "x" << c.frame.height() << " in "
                                        << c.client.width() << "x" << c.client.height());
        ShowWithClient(c.client);
        const cv::Mat frame = Solid(c.frame.width(), c.frame.height(), cv::Scalar(0, 0, 255));
        view.SetImage(&frame);
        const QImage shown = Client();
        ASSERT_EQ(shown.size(), c.client);
        const QRect picture =
            FitFrame(frame.cols, frame.rows, c.client.width(), c.client.height()).picture;
        // Each edge of the picture and the pixel just beyond it, on the middle lines.
        const int midY = picture.center().y();
        const int midX = picture.center().x();
        EXPECT_EQ(shown.pixelColor(picture.left(), midY), kRed);
        // QRect::right() is the last column inside: a picture 711 wide from x 44 ends at 754, and
        // the band starts at 755.
        EXPECT_EQ(shown.pixelColor(picture.right(), midY), kRed);
        EXPECT_EQ(shown.pixelColor(midX, picture.top()), kRed);
        EXPECT_EQ(shown.pixelColor(midX, picture.bottom()), kRed);
        // Sides without a band are skipped, since the pixel beyond would lie outside the image.
        // With a band, both its inner and its outermost pixel are read, so a band painted only
        // partway shows up.
        if (picture.left() > 0) {
            EXPECT_EQ(shown.pixelColor(picture.left() - 1, midY), kBlack);
            EXPECT_EQ(shown.pixelColor(0, midY), kBlack);
        }
        if (picture.right() < c.client.width() - 1) {
            EXPECT_EQ(shown.pixelColor(picture.right() + 1, midY), kBlack);
            EXPECT_EQ(shown.pixelColor(c.client.width() - 1, midY), kBlack);
        }
        if (picture.top() > 0) {
            EXPECT_EQ(shown.pixelColor(midX, picture.top() - 1), kBlack);
            EXPECT_EQ(shown.pixelColor(midX, 0), kBlack);
        }
        if (picture.bottom() < c.client.height() - 1) {
            EXPECT_EQ(shown.pixelColor(midX, picture.bottom() + 1), kBlack);
            EXPECT_EQ(shown.pixelColor(midX, c.client.height() - 1), kBlack);
        }
    }
}

TEST_F(FrameView, ShowsTheFrameItWasGiven) {
    const struct {
        QSize frame;
        int channels;
    } cases[] = {{{1920, 1080}, 3}, {{854, 480}, 3}, {{3840, 2160}, 3}, {{640, 360}, 1}};
    ShowWithClient({994, 528});
    for (const auto& c : cases) {
        cv::Mat frame = testing_support::MakeIndexedFrame(777, c.frame.width(), c.frame.height());
        if (c.channels == 1) {
            // The grey row proves that the index can be read from brightness alone, through the
            // single-channel path.
            cv::cvtColor(frame, frame, cv::COLOR_BGR2GRAY);
        }
        view.SetImage(&frame);
        const QRect picture = FitFrame(frame.cols, frame.rows, 994, 528).picture;
        EXPECT_EQ(testing_support::ReadImageIndex(Client(), picture), 777) << c.frame.width();
    }
}

TEST_F(FrameView, GreyFramesAreDrawnBlackToWhite) {
    ShowWithClient({200, 100});
    cv::Mat frame(100, 200, CV_8UC1, cv::Scalar(0));
    // colRange shares the frame's pixels, so this whitens columns 100 to 199 of the frame itself.
    // Frame and client are the same size, which puts x 50 and x 150 in the middle of each half.
    frame.colRange(100, 200).setTo(255);
    view.SetImage(&frame);
    const QImage shown = Client();
    EXPECT_EQ(shown.pixelColor(50, 50), QColor(0, 0, 0));
    EXPECT_EQ(shown.pixelColor(150, 50), QColor(255, 255, 255));
}

TEST_F(FrameView, KeepsItsOwnCopy) {
    ShowWithClient({320, 240});
    cv::Mat frame = Solid(320, 240, cv::Scalar(0, 0, 255));
    view.SetImage(&frame);
    // This writes blue into the caller's buffer. A view that had copied only the Mat header would
    // share that buffer and turn blue; releasing the frame alone would not reveal it, as the
    // reference count would keep the pixels alive.
    frame.setTo(cv::Scalar(255, 0, 0));
    frame.release();
    EXPECT_NE(view.Image().data, nullptr);
    // A null pointer does not replace the picture: the grab and the explicit repaint after it both
    // still give red.
    view.SetImage(nullptr);
    EXPECT_EQ(Client().pixelColor(160, 120), kRed);
    view.repaint();
    EXPECT_EQ(Client().pixelColor(160, 120), kRed);
}

TEST_F(FrameView, WithoutAFrameTheHintSitsOnTheMiddleLine) {
    ShowWithClient({600, 400});
    view.SetImage(nullptr);
    const QImage shown = Client();
    // Text just above the middle line, centred; nothing of it below the line.
    const std::vector<int> text = DarkColumns(shown, 400 / 2 - 4);
    ASSERT_FALSE(text.empty());
    EXPECT_NEAR((text.front() + text.back()) / 2.0, 300, 3);
    // An empty result also requires a light background, since black would count as dark columns.
    for (int y = 200; y < 400; ++y) {
        ASSERT_TRUE(DarkColumns(shown, y).empty()) << y;
    }
}

TEST_F(FrameView, AnEmptyFrameDrawsTheHintOverThePicture) {
    ShowWithClient({600, 400});
    // White and exactly the client's size, so neither picture nor bands add dark pixels to the
    // search for text.
    const cv::Mat picture = Solid(600, 400, cv::Scalar(255, 255, 255));
    view.SetImage(&picture);
    const cv::Mat empty;
    // An empty Mat is not the same as a null pointer: it clears the stored image, while the pixels
    // already painted stay under the hint.
    view.SetImage(&empty);
    EXPECT_TRUE(view.Image().empty());
    const QImage shown = Client();
    // The old picture is still there around the text.
    EXPECT_EQ(shown.pixelColor(10, 10), QColor(255, 255, 255));
    EXPECT_EQ(shown.pixelColor(300, 300), QColor(255, 255, 255));
    EXPECT_EQ(shown.pixelColor(300, 200), QColor(255, 255, 255));
    const std::vector<int> text = DarkColumns(shown, 200 - 4);
    ASSERT_FALSE(text.empty());
    EXPECT_NEAR((text.front() + text.back()) / 2.0, 300, 3);
    // A later frame replaces it all.
    const cv::Mat next = Solid(600, 400, cv::Scalar(200, 200, 200));
    view.SetImage(&next);
    EXPECT_TRUE(DarkColumns(Client(), 200 - 4).empty());
}

TEST_F(FrameView, ANewSizeIsFittedAtTheNextPaint) {
    ShowWithClient({800, 400});
    const cv::Mat frame = Solid(1920, 1080, cv::Scalar(0, 0, 255));
    view.SetImage(&frame);
    // The client becomes 800x600 and the picture 450 rows high from row 75 to 524. At the old
    // height of 400 column 400 was red from top to bottom, so black at row 74 proves a new fit
    // without another SetImage.
    view.resize(802, 602);
    view.repaint();
    const QImage shown = Client();
    EXPECT_EQ(shown.pixelColor(400, 74), kBlack);
    EXPECT_EQ(shown.pixelColor(400, 75), kRed);
    EXPECT_EQ(shown.pixelColor(400, 524), kRed);
    EXPECT_EQ(shown.pixelColor(400, 525), kBlack);
}

// The view paints every device pixel it owns at any scale: with its opaque paint Qt draws
// nothing beneath it, so a pixel left out keeps what the screen showed there before a resize.
TEST_F(FrameView, PaintsEveryPixelItOwnsAtEachScale) {
    const cv::Mat frame = Solid(640, 360, cv::Scalar(0, 0, 255));
    const cv::Mat none;
    for (const double ratio : {1.0, 1.5, 2.0}) {
        // These are outer sizes: 202x124 leaves a client of 200x122 and a picture starting at row
        // 5, which at ratio 1.5 falls on device row 7.5. 3x2 leaves a client without height.
        for (const QSize size : {QSize(200, 100), QSize(202, 124), QSize(614, 156), QSize(3, 2)}) {
            for (const cv::Mat* shown : {&frame, &none}) {
                SCOPED_TRACE(testing::Message()
                             << ratio << " " << size.width() << "x" << size.height()
                             << (shown->empty() ? " hint" : ""));
                view.resize(size);
                view.SetImage(shown);
                const std::vector<QPoint> left = testing_support::UnpaintedPixels(view, ratio);
                // The streamed message is evaluated only when the check fails, so front() is not
                // called on an empty vector.
                EXPECT_TRUE(left.empty()) << left.size() << " pixels, the first at "
                                          << left.front().x() << "," << left.front().y();
            }
        }
    }
}

}  // namespace

namespace {

// A frame that cannot be read: its caption alone on a cleared view, nothing of the frame before.
TEST_F(FrameView, AFrameWithoutAPictureLeavesNothingOfTheFrameBefore) {
    ShowWithClient({320, 240});
    const cv::Mat frame = Solid(320, 240, cv::Scalar(0, 0, 255));
    view.SetCaption("frame 0");
    view.SetImage(&frame);
    ASSERT_EQ(Client().pixelColor(160, 120), kRed);
    view.SetCaption("frame 7 cannot be read");
    const cv::Mat none;
    view.SetImage(&none);
    const QImage shown = Client();
    int red = 0;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            red += shown.pixelColor(x, y) == kRed ? 1 : 0;
        }
    }
    EXPECT_EQ(red, 0);
    // The caption's dark box at the top left, the view's own colour elsewhere.
    EXPECT_LT(qGray(shown.pixel(1, 1)), 150);
    EXPECT_EQ(shown.pixelColor(160, 200), view.palette().color(QPalette::Window));
}

}  // namespace
