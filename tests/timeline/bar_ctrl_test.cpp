// The timeline bar on its own: painting, dragging with the mouse, the cursor.
#include <gtest/gtest.h>

#include <QImage>
#include <QTest>
#include <cmath>

#include "tests/support/event_wait.h"
#include "tests/support/unpainted_pixels.h"
#include "timeline/bar_ctrl.h"

namespace {

const QColor kGrey(120, 120, 120);
const QColor kBand(198, 223, 208);
const QColor kRed(255, 0, 0);

class Bar : public ::testing::Test {
protected:
    void SetUp() override {
        // Client width 400 inside the one-pixel border, outer width 402.
        bar.resize(402, 25);
        bar.SetStep(0);
        bar.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    }
    // The client area as grabbed; row 2 is clear of the bottom-aligned texts.
    QImage Client() { return bar.grab().toImage().copy(bar.contentsRect()); }
    QColor At(int clientX) { return Client().pixelColor(clientX, 2); }
    // Whether navy text pixels (the status line and the estimate) are drawn.
    bool HasNavyText() {
        const QImage image = Client();
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width() - 60; ++x) {
                const QColor c = image.pixelColor(x, y);
                if (c.blue() > c.red() + 60 && c.blue() > c.green() + 60) {
                    return true;
                }
            }
        }
        return false;
    }
    // Widget points: client x plus the border.
    static QPoint Outer(int clientX) { return QPoint(clientX + 1, 12); }

    BarCtrl bar;
};

TEST_F(Bar, ConstructedEmpty) {
    BarCtrl fresh;
    EXPECT_EQ(fresh.m_startFrame, 0);
    EXPECT_EQ(fresh.m_endFrame, 0);
    EXPECT_EQ(fresh.m_maxFrame, 0);
    EXPECT_EQ(fresh.m_curFrame, 0);
    EXPECT_EQ(fresh.m_dragMode, BarCtrl::DragNone);
    EXPECT_TRUE(fresh.m_text.empty());
}

TEST_F(Bar, SetRangePutsThePositionOnTheStartMark) {
    bar.m_curFrame = 77;
    bar.SetRange(10, 200, 399);
    EXPECT_EQ(bar.m_startFrame, 10);
    EXPECT_EQ(bar.m_endFrame, 200);
    EXPECT_EQ(bar.m_maxFrame, 399);
    EXPECT_EQ(bar.m_curFrame, 10);
}

TEST_F(Bar, MapsOverClientAndOuterWidths) {
    bar.SetRange(0, 399, 399);
    EXPECT_EQ(bar.FrameToX(399), 400);
    EXPECT_EQ(bar.FrameToX(200), 200);
    EXPECT_EQ(bar.XToFrame(200), 198);
    EXPECT_EQ(bar.XToFrame(400), 397);
}

TEST_F(Bar, PaintsBackgroundBandAndLine) {
    const struct {
        int start, end, position;
        std::vector<std::pair<int, QColor>> columns;
    } cases[] = {
        {100,
         300,
         200,
         {{50, kGrey},
          {99, kGrey},
          {100, kBand},
          {198, kBand},
          {199, kRed},
          {200, kRed},
          {201, kBand},
          {299, kBand},
          {300, kGrey},
          {399, kGrey}}},
        // The start mark after the end mark: the band between the two all the same.
        {300, 100, 200, {{99, kGrey}, {100, kBand}, {150, kBand}, {299, kBand}, {300, kGrey}}},
        // Position at frame 0: only the line's right column is inside the client area.
        {0, 399, 0, {{0, kRed}, {1, kBand}, {399, kBand}}},
    };
    for (const auto& c : cases) {
        bar.SetRange(c.start, c.end, 399);
        bar.m_curFrame = c.position;
        bar.repaint();
        const QImage image = Client();
        for (const auto& [x, colour] : c.columns) {
            EXPECT_EQ(image.pixelColor(x, 2), colour) << c.start << "-" << c.end << " x " << x;
        }
    }
}

TEST_F(Bar, WithoutAMovieNoBandNoLineNoEstimate) {
    bar.SetRange(0, 0, 0);
    bar.SetStep(60);
    bar.repaint();
    const QImage image = Client();
    for (int x = 0; x < 400; x += 7) {
        ASSERT_EQ(image.pixelColor(x, 2), kGrey) << x;
    }
    EXPECT_EQ(image.pixelColor(0, 2), kGrey);
    EXPECT_FALSE(HasNavyText());
}

TEST_F(Bar, TheEstimateOrTheStatusText) {
    bar.SetRange(0, 299, 299);
    bar.SetStep(60);
    bar.repaint();
    EXPECT_TRUE(HasNavyText());
    // A step of 0 writes every frame, and the estimate says so.
    bar.SetStep(0);
    bar.repaint();
    EXPECT_TRUE(HasNavyText());
    bar.SetRange(0, 0, 0);
    bar.repaint();
    EXPECT_FALSE(HasNavyText());
    bar.SetRange(0, 299, 299);
    bar.SetText("12 枚 (4%)");
    bar.repaint();
    EXPECT_TRUE(HasNavyText());
}

TEST_F(Bar, ANewSizeIsPaintedAtTheNextPaint) {
    bar.SetRange(100, 300, 399);
    bar.m_curFrame = 200;
    bar.repaint();
    bar.resize(602, 25);
    bar.ReleaseSurface();
    bar.repaint();
    const QImage image = Client();
    ASSERT_EQ(image.width(), 600);
    EXPECT_EQ(image.pixelColor(149, 2), kGrey);
    EXPECT_EQ(image.pixelColor(151, 2), kBand);
    EXPECT_EQ(image.pixelColor(450, 2), kBand);
    EXPECT_EQ(image.pixelColor(452, 2), kGrey);
    // Resized without a release: still drawn at the size of the moment.
    bar.resize(302, 25);
    bar.repaint();
    EXPECT_EQ(Client().width(), 300);
    EXPECT_EQ(Client().pixelColor(76, 2), kBand);
}

// The contrast of two colours as the accessibility guidelines reckon it, from their relative
// luminance.
double Contrast(const QColor& a, const QColor& b) {
    const auto luminance = [](const QColor& c) {
        const auto linear = [](double v) {
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST_F(Bar, ThePositionReadoutIsLegibleWhereverTheLineIs) {
    bar.SetFrameTime([](int frame) { return std::optional<double>(frame / 30.0); });
    for (const int position : {0, 200, 360, 399}) {
        SCOPED_TRACE(position);
        bar.SetRange(100, 399, 399);
        bar.m_curFrame = position;
        EXPECT_EQ(bar.PositionReadout(), QString::number(position) + "  00:00:" +
                                             QString::asprintf("%06.3f", position / 30.0));
        bar.repaint();
        const QImage image = Client();
        const QRect plate = bar.ReadoutPlate();
        ASSERT_TRUE(image.rect().contains(plate));
        // The line lies outside the plate and is drawn whole above it.
        const int lineX = bar.FrameToX(position);
        EXPECT_FALSE(plate.contains(QPoint(lineX, plate.top())) ||
                     plate.contains(QPoint(lineX - 1, plate.top())));
        EXPECT_EQ(image.pixelColor(std::max(0, lineX - 1) == 0 ? lineX : lineX - 1, 2), kRed);
        // Inside the plate: its ground, and digits dark enough on it; nothing of the line.
        const QColor ground = image.pixelColor(plate.right() - 1, plate.top() + 1);
        QColor ink = ground;
        for (int y = plate.top() + 1; y < plate.bottom(); ++y) {
            for (int x = plate.left() + 1; x < plate.right(); ++x) {
                const QColor c = image.pixelColor(x, y);
                EXPECT_FALSE(c.red() > 200 && c.green() < 80 && c.blue() < 80) << x << "," << y;
                if (Contrast(c, ground) > Contrast(ink, ground)) {
                    ink = c;
                }
            }
        }
        // The digits' ink against the ground under them: at least 4.5:1.
        EXPECT_GE(Contrast(ink, ground), 4.5)
            << ink.name().toStdString() << " on " << ground.name().toStdString();
    }
}

TEST_F(Bar, StepPositionClampsLowerBoundFirst) {
    const struct {
        int maxFrame, from, delta, expected;
    } cases[] = {
        {299, 3, -5, 0},      {299, 297, 10, 299}, {299, 100, 0, 100}, {299, 0, INT_MAX, 299},
        {299, 5, INT_MIN, 0}, {0, 0, 1, 0},        {-1, 0, 1, -1},
    };
    for (const auto& c : cases) {
        bar.SetRange(0, c.maxFrame, c.maxFrame);
        bar.m_curFrame = c.from;
        EXPECT_EQ(bar.StepPosition(c.delta), c.expected) << c.from << " + " << c.delta;
        EXPECT_EQ(bar.m_curFrame, c.expected);
    }
}

// Drags: press at a client x, move to another, release there.
struct DragCase {
    const char* what;
    int start, end, position;
    int pressX, moveX;
    int expectedStart, expectedEnd, expectedPosition;
};

TEST_F(Bar, DragsMoveOneFieldAndKeepItInsideTheMovie) {
    // Moves are mapped over the outer width 402: client x 300 is frame 297.
    const DragCase cases[] = {
        {"position 9 px away", 0, 399, 200, 209, 300, 0, 399, 297},
        {"10 px away takes nothing", 0, 399, 200, 210, 300, 0, 399, 200},
        {"position past the left edge", 0, 399, 200, 200, -50, 0, 399, 0},
        {"position past the right edge", 0, 399, 200, 200, 900, 0, 399, 399},
        {"start mark to the right", 100, 300, 50, 100, 150, 148, 300, 50},
        {"start mark past the left edge", 100, 300, 50, 100, -30, 0, 300, 50},
        {"start mark past the right edge", 100, 300, 50, 100, 500, 399, 300, 50},
        {"end mark past the left edge", 100, 300, 50, 300, -30, 100, 0, 50},
        {"end mark past the right edge", 100, 300, 50, 300, 500, 100, 399, 50},
        {"position on the start mark wins", 100, 300, 100, 100, 150, 100, 300, 148},
        {"start wins over end", 150, 150, 300, 150, 20, 19, 150, 300},
        {"start mark after the end mark stays", 100, 300, 50, 100, 350, 347, 300, 50},
    };
    for (const DragCase& c : cases) {
        bar.SetRange(c.start, c.end, 399);
        bar.m_curFrame = c.position;
        QTest::mousePress(&bar, Qt::LeftButton, {}, Outer(c.pressX));
        QTest::mouseMove(&bar, Outer(c.moveX));
        QTest::mouseRelease(&bar, Qt::LeftButton, {}, Outer(c.moveX));
        EXPECT_EQ(bar.m_startFrame, c.expectedStart) << c.what;
        EXPECT_EQ(bar.m_endFrame, c.expectedEnd) << c.what;
        EXPECT_EQ(bar.m_curFrame, c.expectedPosition) << c.what;
        EXPECT_EQ(bar.m_dragMode, BarCtrl::DragNone) << c.what;
    }
}

TEST_F(Bar, NothingToDragWithoutAMovie) {
    bar.SetRange(0, 0, 0);
    QTest::mousePress(&bar, Qt::LeftButton, {}, Outer(0));
    EXPECT_EQ(bar.m_dragMode, BarCtrl::DragNone);
    QTest::mouseMove(&bar, Outer(300));
    QTest::mouseRelease(&bar, Qt::LeftButton, {}, Outer(300));
    EXPECT_EQ(bar.m_startFrame, 0);
    EXPECT_EQ(bar.m_endFrame, 0);
    EXPECT_EQ(bar.m_curFrame, 0);
}

TEST_F(Bar, TheCursorShowsWhenAMarkIsWithinReach) {
    bar.SetRange(100, 300, 399);
    bar.m_curFrame = 200;
    // Measured from the outer edge: the line at client x 200 is 9 px from outer x 209.
    const struct {
        int outerX;
        Qt::CursorShape shape;
    } cases[] = {
        {209, Qt::SizeHorCursor}, {210, Qt::ArrowCursor},   {191, Qt::SizeHorCursor},
        {190, Qt::ArrowCursor},   {100, Qt::SizeHorCursor}, {300, Qt::SizeHorCursor},
        {50, Qt::ArrowCursor},    {250, Qt::ArrowCursor},
    };
    QWindow* window = bar.windowHandle();
    for (const auto& c : cases) {
        QTest::mouseMove(window, QPoint(c.outerX, 12));
        EXPECT_EQ(bar.cursor().shape(), c.shape) << c.outerX;
    }
}

// The bar asks for frames and never reads one: the keyframe while the line is dragged, the exact
// frame once it rests or is let go, at once on a step, which it calls one; nothing while a run is
// active.
TEST_F(Bar, AsksForTheFrameAtThePositionUnlessARunIsActive) {
    using Asked = std::vector<std::pair<int, PreviewPrecision>>;
    constexpr auto kKey = PreviewPrecision::Keyframe;
    constexpr auto kExact = PreviewPrecision::Exact;
    Asked asked;
    std::vector<PreviewMove> moves;
    bool runActive = false;
    bar.SetFrameRequest(
        [&](int position, PreviewPrecision p, PreviewMove move) {
            asked.emplace_back(position, p);
            moves.push_back(move);
        },
        [&] { return runActive; });
    bar.SetRange(0, 399, 399);

    bar.m_curFrame = 17;
    bar.ShowCurrentFrame();
    EXPECT_EQ(bar.StepPosition(3), 20);
    EXPECT_EQ(asked, (Asked{{17, kExact}, {20, kExact}}));
    EXPECT_EQ(moves, (std::vector<PreviewMove>{PreviewMove::Jump, PreviewMove::Step}));

    // A slow machine may let the line rest between two moves: only the order is certain.
    asked.clear();
    QTest::mousePress(&bar, Qt::LeftButton, {}, Outer(20));
    QTest::mouseMove(&bar, Outer(100));
    const int moved = bar.m_curFrame;
    QTest::mouseMove(&bar, Outer(200));
    const int rested = bar.m_curFrame;
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !bar.FrameShowPending(); }, testing_support::kEventWaitMs));
    ASSERT_GE(asked.size(), 3u);
    EXPECT_EQ(asked.front(), std::make_pair(moved, kKey));
    EXPECT_EQ(asked[asked.size() - 2], std::make_pair(rested, kKey));
    EXPECT_EQ(asked.back(), std::make_pair(rested, kExact));

    asked.clear();
    QTest::mouseMove(&bar, Outer(300));
    const int released = bar.m_curFrame;
    QTest::mouseRelease(&bar, Qt::LeftButton, {}, Outer(300));
    EXPECT_FALSE(bar.FrameShowPending());
    ASSERT_GE(asked.size(), 2u);
    EXPECT_EQ(asked.front(), std::make_pair(released, kKey));
    EXPECT_EQ(asked.back(), std::make_pair(released, kExact));
    EXPECT_EQ(moves.back(), PreviewMove::Jump);

    asked.clear();
    runActive = true;
    EXPECT_EQ(bar.StepPosition(3), released + 3);
    bar.ShowCurrentFrame();
    EXPECT_EQ(asked, Asked{});
    runActive = false;
    bar.ShowCurrentFrame();
    EXPECT_EQ(asked, (Asked{{released + 3, kExact}}));
}

// The bar paints every device pixel it owns at any scale, with a range and without a movie:
// with its opaque paint a pixel left out keeps what the screen showed there before a resize.
TEST_F(Bar, PaintsEveryPixelItOwnsAtEachScale) {
    for (const double ratio : {1.0, 1.5, 2.0}) {
        for (const QSize size : {QSize(402, 25), QSize(439, 26), QSize(3, 2)}) {
            for (const int maxFrame : {0, 299}) {
                SCOPED_TRACE(testing::Message() << ratio << " " << size.width() << "x"
                                                << size.height() << " last frame " << maxFrame);
                bar.resize(size);
                bar.SetRange(0, maxFrame, maxFrame);
                const std::vector<QPoint> left = testing_support::UnpaintedPixels(bar, ratio);
                EXPECT_TRUE(left.empty()) << left.size() << " pixels, the first at "
                                          << left.front().x() << "," << left.front().y();
            }
        }
    }
}

}  // namespace
