// The image choices on the real dialog: its settings window sets the format, the quality and
// the size of the images that a run and a single frame write, their names and the frame list;
// the settings file still names the format; a movie whose pixels are not square is written at
// its display shape. Every image is read back: its format from its first bytes, its size, and
// the frame its blocks carry against the one its name says.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <fstream>
#include <functional>
#include <iterator>

#include "app/app_globals.h"
#include "app/image_settings_dlg.h"
#include "images/image_files.h"
#include "tests/support/crafted_movies.h"
#include "tests/support/event_wait.h"
#include "tests/support/image_kind.h"
#include "tests/support/run_support.h"
#include "tests/support/settings_window.h"
#include "tests/support/test_movie.h"

namespace testing_support {
namespace {

using Indices = std::vector<int>;

void Choose(QComboBox* box, const QString& text) {
    const int index = box->findText(text);
    ASSERT_GE(index, 0) << text.toStdString();
    box->setCurrentIndex(index);
}

// The first value of a JPEG file's first quantization table: 1 at quality 100, larger below.
int FirstJpegQuantizer(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), {});
    const std::size_t table = bytes.find("\xFF\xDB");
    // Marker, length (2 bytes), precision and id (1 byte), then the first value.
    return table == std::string::npos || table + 5 >= bytes.size()
               ? -1
               : static_cast<unsigned char>(bytes[table + 5]);
}

class ImageChoicesRun : public RunTest {};

TEST_F(ImageChoicesRun, TheWindowsChoicesGiveTheImagesOfARunAndOfASingleFrame) {
    const struct {
        const char* name;
        const char* format;  // as the window lists it
        int quality;         // 0: left as it is
        int sizeMode;        // the index in the size box
        int width;
        int height;
        const char* extension;
        cv::Size size;
        bool enlarge = false;  // "幅より小さい画像は拡大する"
    } cases[] = {
        {"PNG as stored", "PNG", 0, 0, 0, 0, "png", {320, 240}},
        {"WebP at 50, half", "WebP", 50, 1, 0, 0, "webp", {160, 120}},
        {"JPEG at 40 within 200 x 200", "JPEG", 40, 2, 200, 200, "jpg", {200, 150}},
        {"PNG 160 wide", "PNG", 0, 3, 160, 0, "png", {160, 120}},
        {"PNG 480 wide is never enlarged unless asked", "PNG", 0, 3, 480, 0, "png", {320, 240}},
        {"PNG 480 wide, enlarged", "PNG", 0, 3, 480, 0, "png", {480, 360}, true},
        {"TIFF, half", "TIFF", 0, 1, 0, 0, "tif", {160, 120}},
        {"JPEG at 100 as stored again", "JPEG", 100, 0, 0, 0, "jpg", {320, 240}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (std::string(c.extension) == "webp" && !CanWriteFormat(ImageFormat::Webp)) {
            // Not offered where the build cannot write it.
            ASSERT_TRUE(ChooseImageSettings(*dialog, [](CImageSettingsDlg& window) {
                EXPECT_EQ(window.m_format->findText("WebP"), -1);
            }));
            continue;
        }
        std::filesystem::remove_all(out);
        ASSERT_TRUE(ChooseImageSettings(*dialog, [&](CImageSettingsDlg& window) {
            Choose(window.m_format, c.format);
            if (c.quality > 0) {
                window.m_quality->setValue(c.quality);
            }
            window.m_size->setCurrentIndex(c.sizeMode);
            if (c.width > 0) {
                window.m_width->setValue(c.width);
            }
            if (c.height > 0) {
                window.m_height->setValue(c.height);
            }
            window.m_enlarge->setChecked(c.enlarge);
        }));
        EXPECT_EQ(g_imageExt, c.extension);

        Configure(0, 300, 100, 0);
        dialog->OnStartExport();
        ASSERT_NO_FATAL_FAILURE(WaitForRunEnd());
        EXPECT_EQ(CheckedImageIndices(out, "walk", c.extension), (Indices{0, 100, 200, 300}));
        dialog->m_bar.m_curFrame = 123;
        dialog->OnExportOneFrame();
        ASSERT_TRUE(WaitForPreview(*dialog));
        EXPECT_EQ(CheckedImageIndices(out, "walk", c.extension), (Indices{0, 100, 123, 200, 300}));
        for (const std::string& name : FileNames(out)) {
            EXPECT_EQ(ImageFormatOfFile(out / name), c.extension) << name;
            EXPECT_EQ(ImageFileSize(out / name), c.size) << name;
            if (std::string(c.extension) == "jpg") {
                const int quantizer = FirstJpegQuantizer(out / name);
                EXPECT_TRUE(c.quality == 100 ? quantizer == 1 : quantizer > 1) << quantizer;
            }
        }
        EXPECT_TRUE(prompts.messages.empty());
    }
}

TEST_F(ImageChoicesRun, TheWindowShowsTheChoicesAndGreysWhatDoesNotApply) {
    ASSERT_TRUE(ChooseImageSettings(*dialog, [](CImageSettingsDlg& window) {
        // The defaults: JPEG at quality 100, as stored, today's names, no list.
        EXPECT_EQ(window.m_format->currentText(), "JPEG");
        EXPECT_EQ(window.m_quality->value(), 100);
        EXPECT_TRUE(window.m_quality->isEnabled());
        EXPECT_EQ(window.m_size->currentIndex(), 0);
        EXPECT_FALSE(window.m_width->isEnabled());
        EXPECT_FALSE(window.m_height->isEnabled());
        EXPECT_EQ(window.m_namePattern->text(), "{name}_{frame:06}");
        EXPECT_FALSE(window.m_writeFrameList->isChecked());
        EXPECT_FALSE(window.m_formatNote->isVisible());
        EXPECT_FALSE(window.m_depth->isEnabled());
        // TIFF, lossless and deep as PNG.
        Choose(window.m_format, "TIFF");
        EXPECT_FALSE(window.m_quality->isEnabled());
        EXPECT_TRUE(window.m_depth->isEnabled());
        Choose(window.m_format, "PNG");
        EXPECT_FALSE(window.m_quality->isEnabled());
        EXPECT_TRUE(window.m_depth->isEnabled());
        window.m_size->setCurrentIndex(3);
        EXPECT_TRUE(window.m_width->isEnabled());
        EXPECT_FALSE(window.m_height->isEnabled());
        window.m_size->setCurrentIndex(2);
        EXPECT_TRUE(window.m_height->isEnabled());
        window.m_width->setValue(640);
        window.m_height->setValue(360);
    }));
    // Opened again: as chosen.
    ASSERT_TRUE(ChooseImageSettings(*dialog, [](CImageSettingsDlg& window) {
        EXPECT_EQ(window.m_format->currentText(), "PNG");
        EXPECT_EQ(window.m_size->currentIndex(), 2);
        EXPECT_EQ(window.m_width->value(), 640);
        EXPECT_EQ(window.m_height->value(), 360);
    }));
    EXPECT_EQ(dialog->m_imageFormat, ImageFormat::Png);
    EXPECT_EQ(dialog->m_imageEncoding.size, (ImageSize{ImageSize::Mode::FitWithin, 640, 360}));

    // Cancel keeps what was there.
    bool seen = false;
    QTimer::singleShot(0, [&] {
        if (auto* window = qobject_cast<CImageSettingsDlg*>(QApplication::activeModalWidget())) {
            seen = true;
            Choose(window->m_format, "JPEG");
            window->reject();
        }
    });
    dialog->OnImageSettings();
    EXPECT_TRUE(seen);
    EXPECT_EQ(dialog->m_imageFormat, ImageFormat::Png);
    EXPECT_EQ(g_imageExt, "png");
}

TEST_F(ImageChoicesRun, NamesAndTheFrameListAreChosenInTheWindow) {
    // A pattern that cannot be used is refused with its reason, and the window stays open.
    bool closed = true;
    ASSERT_TRUE(ChooseImageSettings(
        *dialog, [](CImageSettingsDlg& window) { window.m_namePattern->setText("../{frame}"); },
        &closed));
    EXPECT_FALSE(closed);
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_NE(prompts.messages[0].text.find("/ や .."), std::string::npos)
        << prompts.messages[0].text;
    EXPECT_EQ(dialog->m_namePattern, "{name}_{frame:06}");

    ASSERT_TRUE(ChooseImageSettings(*dialog, [](CImageSettingsDlg& window) {
        window.m_namePattern->setText("shot_{frame:03}");
        window.m_writeFrameList->setChecked(true);
    }));
    EXPECT_EQ(dialog->m_namePattern, "shot_{frame:03}");
    EXPECT_TRUE(dialog->m_writeFrameList);
    Configure(0, 150, 75, 0);
    dialog->OnStartExport();
    ASSERT_NO_FATAL_FAILURE(WaitForRunEnd());
    EXPECT_EQ(FileNames(out), (std::vector<std::string>{"shot_000.jpg", "shot_075.jpg",
                                                        "shot_150.jpg", "walk_frames.csv"}));
    for (const int index : {0, 75, 150}) {
        char name[32];
        std::snprintf(name, sizeof name, "shot_%03d.jpg", index);
        EXPECT_EQ(ReadImageFileIndex(out / name), index);
    }
}

TEST_F(ImageChoicesRun, TheSettingsFileStillNamesTheFormat) {
    TempFolder work;
    std::ofstream(work / "settings.ini") << "png\n";
    {
        WorkingDirectory cd(work.Path());
        dialog->ReadSettings();
    }
    EXPECT_EQ(g_imageExt, "png");
    ASSERT_TRUE(ChooseImageSettings(*dialog, [](CImageSettingsDlg& window) {
        EXPECT_FALSE(window.m_format->isEnabled());
        EXPECT_EQ(window.m_format->currentText(), "png");
        EXPECT_TRUE(window.m_formatNote->isVisibleTo(&window));
        EXPECT_NE(window.m_formatNote->text().indexOf("png"), -1);
        // The size still applies.
        window.m_size->setCurrentIndex(1);
    }));
    // The window's own choice is kept underneath; whatever it is, the file's holds.
    EXPECT_EQ(dialog->m_imageFormat, ImageFormat::Jpeg);
    dialog->SetImageFormat(ImageFormat::Jpeg);
    EXPECT_EQ(g_imageExt, "png");
    Configure(0, 100, 50, 1);
    dialog->OnStartExport();
    ASSERT_NO_FATAL_FAILURE(WaitForRunEnd());
    EXPECT_EQ(CheckedImageIndices(out, "walk", "png"), (Indices{0, 50, 100}));
    for (const std::string& name : FileNames(out)) {
        EXPECT_EQ(ImageFormatOfFile(out / name), "png") << name;
        EXPECT_EQ(ImageFileSize(out / name), cv::Size(160, 120)) << name;
    }

    // Without the file, the window's choice names the format again.
    TempFolder elsewhere;
    WorkingDirectory cd(elsewhere.Path());
    dialog->ReadSettings();
    EXPECT_EQ(g_imageExt, "jpg");
}

// 180 × 144 stored pixels, each 64/45 as wide as high (a DVD's 16:9 shape): 256 × 144 shown.
std::filesystem::path WidePixelMovie(const std::filesystem::path& folder) {
    CraftedMovieRecipe recipe;
    recipe.width = 180;
    recipe.height = 144;
    recipe.times = ConstantRateTimes(40, 25.0);
    recipe.filter = "setsar=64/45";
    return WriteCraftedMovie(folder, "wide", recipe);
}

TEST_F(ImageChoicesRun, PixelsThatAreNotSquareAreWrittenAtTheDisplayShape) {
    if (!HasFfmpegEncoder("libx264")) {
        GTEST_SKIP() << "ffmpeg has no encoder libx264";
    }
    const std::filesystem::path movie = WidePixelMovie(temp.Path());
    OpenMovie(movie);
    ASSERT_TRUE(WaitForFrameCount(*dialog));
    ASSERT_EQ(dialog->m_moviePath, movie.string());
    SetOutputFolder(out);
    EXPECT_EQ(g_capture.FrameWidth(), 256);
    EXPECT_EQ(g_capture.FrameHeight(), 144);
    ASSERT_TRUE(WaitForPreview(*dialog));
    EXPECT_EQ(dialog->m_view.Image().size(), cv::Size(256, 144));

    // Normal and fast mode, and a single frame.
    Configure(0, 39, 13, 0);
    dialog->OnStartExport();
    ASSERT_NO_FATAL_FAILURE(WaitForRunEnd());
    EXPECT_EQ(CheckedImageIndices(out, "wide", "jpg"), (Indices{0, 13, 26, 39}));
    std::filesystem::remove_all(out);
    Configure(5, 39, 17, 1);
    dialog->OnStartExport();
    ASSERT_NO_FATAL_FAILURE(WaitForRunEnd());
    dialog->m_bar.m_curFrame = 30;
    dialog->OnExportOneFrame();
    ASSERT_TRUE(WaitForPreview(*dialog));
    EXPECT_EQ(CheckedImageIndices(out, "wide", "jpg"), (Indices{5, 22, 30, 39}));
    for (const std::string& name : FileNames(out)) {
        EXPECT_EQ(ImageFileSize(out / name), cv::Size(256, 144)) << name;
    }
    // The size choices start from the display shape.
    std::filesystem::remove_all(out);
    ASSERT_TRUE(ChooseImageSettings(
        *dialog, [](CImageSettingsDlg& window) { window.m_size->setCurrentIndex(1); }));
    Configure(0, 0, 1, 0);
    dialog->OnStartExport();
    ASSERT_NO_FATAL_FAILURE(WaitForRunEnd());
    EXPECT_EQ(CheckedImageIndices(out, "wide", "jpg"), (Indices{0}));
    EXPECT_EQ(ImageFileSize(out / "wide_000000.jpg"), cv::Size(128, 72));
}

}  // namespace
}  // namespace testing_support
