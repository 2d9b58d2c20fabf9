// The metadata of the images the real dialog writes, in a run and as a single frame
// ("１枚書出し"), as the image settings window chooses it: a phone's movie tagged by ffmpeg with
// a QuickTime creation date in its zone, a place and a camera, the images read back by exiftool.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <functional>

#include "app/image_settings_dlg.h"
#include "tests/support/crafted_movies.h"
#include "tests/support/event_wait.h"
#include "tests/support/run_support.h"
#include "tests/support/settings_window.h"
#include "tests/support/tagged_movies.h"

namespace testing_support {
namespace {

int IndexInName(const std::string& file) {
    return std::stoi(file.substr(file.rfind('_') + 1));
}

class MetadataRun : public RunTest {};

TEST_F(MetadataRun, ARunAndASingleFrameWriteWhatTheWindowChooses) {
    CraftedMovieRecipe recipe;
    recipe.times = PiecewiseRateTimes({{40, 30.0}, {40, 24.0}});
    recipe.extension = ".mov";
    const std::filesystem::path movie =
        WriteTaggedMovie(temp.Path(), "phone", recipe,
                         {"com.apple.quicktime.creationdate=2024-05-01T12:34:56.500+0200",
                          "com.apple.quicktime.location.ISO6709=-33.8568+151.2153+010.500/",
                          "com.apple.quicktime.make=Apple", "com.apple.quicktime.model=iPhone 15"},
                         true);
    const long long created = UtcMilliseconds(2024, 5, 1, 10, 34, 56, 500);
    const std::vector<ProbedFrame> probed = ProbeFrames(movie);
    ASSERT_EQ(probed.size(), 80u);
    OpenMovie(movie);
    ASSERT_TRUE(WaitForFrameCount(*dialog));
    ASSERT_EQ(g_capture.FrameCount(), 80);
    SetOutputFolder(out);

    const struct {
        int choice;  // the index in the window's box, in the order of MetadataChoice
        bool timed;
        bool placed;
    } cases[] = {{2, true, true}, {1, true, false}, {0, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.choice);
        std::filesystem::remove_all(out);
        ASSERT_TRUE(ChooseImageSettings(*dialog, [&](CImageSettingsDlg& window) {
            window.m_metadata->setCurrentIndex(c.choice);
        }));
        EXPECT_EQ(static_cast<int>(dialog->m_imageEncoding.metadata), c.choice);
        Configure(0, 75, 25, 0);
        dialog->OnStartExport();
        ASSERT_NO_FATAL_FAILURE(WaitForRunEnd());
        dialog->m_bar.m_curFrame = 61;
        dialog->OnExportOneFrame();
        ASSERT_TRUE(WaitForPreview(*dialog));
        ASSERT_TRUE(QTest::qWaitFor([&] { return FileNames(out).size() == 5; }, kEventWaitMs))
            << ::testing::PrintToString(FileNames(out))
            << ::testing::PrintToString(prompts.MessageTexts());

        const std::vector<ImageTagsRead> images = ReadTagsWithExiftool(out);
        ASSERT_EQ(images.size(), 5u);  // 0, 25, 50, 75 and the single frame 61
        for (const ImageTagsRead& image : images) {
            SCOPED_TRACE(image.file);
            const int index = IndexInName(image.file);
            ASSERT_LT(index, 80);
            const double t =
                probed[static_cast<std::size_t>(index)].seconds - probed.front().seconds;
            ASSERT_EQ(image.capturedUtc.has_value(), c.timed);
            if (c.timed) {
                EXPECT_LE(std::abs(*image.capturedUtc - (created + t * 1000.0)), 1.0);
                EXPECT_EQ(image.offset, "+02:00");
                EXPECT_EQ(image.make, "Apple");
                EXPECT_EQ(image.model, "iPhone 15");
            } else {
                EXPECT_FALSE(image.anyExif);
            }
            ASSERT_EQ(image.latitude.has_value(), c.placed);
            if (c.placed) {
                EXPECT_NEAR(*image.latitude, -33.8568, 1e-6);
                EXPECT_NEAR(*image.longitude, 151.2153, 1e-6);
                EXPECT_NEAR(*image.altitude, 10.5, 1e-3);
            }
        }
    }
}

}  // namespace
}  // namespace testing_support
