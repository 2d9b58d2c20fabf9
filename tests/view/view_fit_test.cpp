// The fit of a frame in the view: letterbox, pillarbox and their integer rules.
#include <gtest/gtest.h>

#include "view/view_fit.h"

namespace {

struct FitCase {
    int columns, rows, width, height;
    QRect picture, firstBand, secondBand;
};

TEST(ViewFit, WorkedExamples) {
    const FitCase cases[] = {
        // Pillarbox: w = 711, left = 44; bands 0 … 44 and 755 … 800.
        {1920, 1080, 800, 400, {44, 0, 711, 400}, {0, 0, 44, 400}, {755, 0, 45, 400}},
        // Letterbox: h = 450, top = 75.
        {1920, 1080, 800, 600, {0, 75, 800, 450}, {0, 0, 800, 75}, {0, 525, 800, 75}},
        // An odd spare row goes to the lower band, the last row included.
        {1920, 1080, 800, 601, {0, 75, 800, 450}, {0, 0, 800, 75}, {0, 525, 800, 76}},
        // Exactly the area's proportions: the letterbox branch, no visible bands.
        {640, 480, 640, 480, {0, 0, 640, 480}, {0, 0, 640, 0}, {0, 480, 640, 0}},
        // Portrait: w = 337 (337.5 truncated), left = 231.
        {1080, 1920, 800, 600, {231, 0, 337, 600}, {0, 0, 231, 600}, {568, 0, 232, 600}},
        // Frames smaller than the area are enlarged.
        {320, 240, 994, 528, {145, 0, 704, 528}, {0, 0, 145, 528}, {849, 0, 145, 528}},
        // An area without height takes the pillarbox branch and shows nothing.
        {1920, 1080, 800, 0, {400, 0, 0, 0}, {0, 0, 400, 0}, {400, 0, 400, 0}},
        // An area without width: the letterbox branch, nothing shown.
        {1920, 1080, 0, 300, {0, 150, 0, 0}, {0, 0, 0, 150}, {0, 150, 0, 150}},
    };
    for (const FitCase& c : cases) {
        const ViewFit fit = FitFrame(c.columns, c.rows, c.width, c.height);
        SCOPED_TRACE(testing::Message()
                     << c.columns << "x" << c.rows << " in " << c.width << "x" << c.height);
        EXPECT_EQ(fit.picture, c.picture);
        EXPECT_EQ(fit.bands[0], c.firstBand);
        EXPECT_EQ(fit.bands[1], c.secondBand);
    }
}

TEST(ViewFit, PictureAndBandsCoverTheAreaExactlyOnce) {
    for (const QSize frame : {QSize(1920, 1080), QSize(1080, 1920), QSize(854, 480), QSize(7, 3)}) {
        for (const QSize area : {QSize(994, 528), QSize(1, 1), QSize(333, 777), QSize(800, 601)}) {
            const ViewFit fit =
                FitFrame(frame.width(), frame.height(), area.width(), area.height());
            const long long covered = 1LL * fit.picture.width() * fit.picture.height() +
                                      1LL * fit.bands[0].width() * fit.bands[0].height() +
                                      1LL * fit.bands[1].width() * fit.bands[1].height();
            EXPECT_EQ(covered, 1LL * area.width() * area.height())
                << frame.width() << "x" << frame.height();
            EXPECT_FALSE(fit.picture.intersects(fit.bands[0]));
            EXPECT_FALSE(fit.picture.intersects(fit.bands[1]));
        }
    }
}

}  // namespace
