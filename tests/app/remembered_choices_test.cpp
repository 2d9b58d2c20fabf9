// The window's choices kept from one start to the next, in a configuration folder of the test's
// own: interval and unit, fast mode, the folder movies came from, the window's size and place.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QLineEdit>
#include <QSettings>
#include <QSpinBox>
#include <QTest>
#include <fstream>

#include "app/app_globals.h"
#include "app/image_settings_dlg.h"
#include "app/remembered_choices.h"
#include "app/stillpick_dlg.h"
#include "res/resource.h"
#include "tests/support/event_wait.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_movie.h"

namespace {

using testing_support::ScriptedPrompts;
using testing_support::TempFolder;
using testing_support::WriteIndexedMovie;

std::string ChoicesFile() {
    return QSettings(QSettings::IniFormat, QSettings::UserScope, "Stillpick", "stillpick")
        .fileName()
        .toStdString();
}

class RememberedChoicesTest : public ::testing::Test {
protected:
    void SetUp() override { std::filesystem::remove(ChoicesFile()); }
    void TearDown() override {
        std::filesystem::remove(ChoicesFile());
        g_imageExt = "jpg";
    }

    // A window as the program starts one: given what the last start kept, then set up.
    std::unique_ptr<CStillpickDlg> Start() {
        auto dialog = std::make_unique<CStillpickDlg>();
        dialog->ApplyRememberedChoices(LoadRememberedChoices());
        dialog->Create();
        dialog->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        return dialog;
    }

    TempFolder temp;
    ScriptedPrompts prompts;
};

TEST_F(RememberedChoicesTest, TheChoicesSurviveARestart) {
    const std::filesystem::path movies = temp.Path() / "movies";
    std::filesystem::create_directories(movies);
    const std::string movie = WriteIndexedMovie(movies, "kept", {.frames = 10, .fps = 25.0});
    QRect placed;
    {
        const auto first = Start();
        // The first start has nothing kept: the defaults.
        EXPECT_EQ(first->RememberedChoicesNow().interval, 60.0);
        EXPECT_TRUE(first->DlgItem<QAbstractButton>(IDC_FAST_MODE)->isChecked());
        QTest::mouseClick(first->DlgItem<QAbstractButton>(IDC_INTERVAL_UNIT), Qt::LeftButton);
        first->DlgItem<QLineEdit>(IDC_INTERVAL)->setText("2.5");
        first->OnIntervalKillFocus();
        QTest::mouseClick(first->DlgItem<QAbstractButton>(IDC_FAST_MODE), Qt::LeftButton);
        first->SetDlgItemText(IDC_MOVIE_PATH, movie);
        first->OnMoviePathKillFocus();
        first->setGeometry(first->geometry().adjusted(10, 20, 40, 30));
        placed = first->geometry();
        SaveRememberedChoices(first->RememberedChoicesNow());
    }

    const auto second = Start();
    EXPECT_EQ(second->DlgItem<QLineEdit>(IDC_INTERVAL)->text(), "2.5");
    EXPECT_EQ(second->DlgItem<QAbstractButton>(IDC_INTERVAL_UNIT)->text(), "秒数");
    EXPECT_FALSE(second->DlgItem<QAbstractButton>(IDC_FAST_MODE)->isChecked());
    EXPECT_EQ(second->geometry().size(), placed.size());
    // No movie is open yet: the file dialog starts where the last one came from.
    second->OnBrowseMovie();
    ASSERT_EQ(prompts.openFileStarts.size(), 1u);
    EXPECT_EQ(prompts.openFileStarts[0], movies.string());
}

// Opens the image settings window with Ctrl+, and hands it to `act`, which closes it.
void WithImageSettings(CStillpickDlg& dialog, const std::function<void(CImageSettingsDlg&)>& act) {
    bool seen = false;
    const testing_support::ModalAnswer answer([&](QWidget* modal) {
        auto* window = qobject_cast<CImageSettingsDlg*>(modal);
        if (window == nullptr) {
            return false;
        }
        seen = true;
        act(*window);
        return true;
    });
    QTest::keyClick(dialog.GetDlgItem(IDC_START_EXPORT), Qt::Key_Comma, Qt::ControlModifier);
    EXPECT_TRUE(seen);
}

TEST_F(RememberedChoicesTest, TheNamePatternAndTheFrameListSurviveARestart) {
    {
        const auto first = Start();
        WithImageSettings(*first, [](CImageSettingsDlg& window) {
            EXPECT_EQ(window.m_namePattern->text(), "{name}_{frame:06}");
            EXPECT_FALSE(window.m_writeFrameList->isChecked());
            window.m_namePattern->selectAll();
            QTest::keyClicks(window.m_namePattern, "{name}_{time}");
            QTest::mouseClick(window.m_writeFrameList, Qt::LeftButton);
            QTest::keyClick(window.m_namePattern, Qt::Key_Return);
        });
        EXPECT_EQ(first->m_namePattern, "{name}_{time}");
        SaveRememberedChoices(first->RememberedChoicesNow());
    }
    const auto second = Start();
    EXPECT_EQ(second->m_namePattern, "{name}_{time}");
    EXPECT_TRUE(second->m_writeFrameList);
    WithImageSettings(*second, [](CImageSettingsDlg& window) {
        EXPECT_EQ(window.m_namePattern->text(), "{name}_{time}");
        EXPECT_TRUE(window.m_writeFrameList->isChecked());
        window.reject();
    });
    // A pattern kept that names no image (edited by hand) gives the default.
    {
        QSettings store(QSettings::IniFormat, QSettings::UserScope, "Stillpick", "stillpick");
        store.setValue("namePattern", "{name}");
    }
    EXPECT_EQ(LoadRememberedChoices().namePattern, "{name}_{frame:06}");
}

TEST_F(RememberedChoicesTest, TheImageChoicesSurviveARestart) {
    const ImageFormat lastFormat = ImageFormat::Tiff;
    const ImageEncoding chosen{
        55, {ImageSize::Mode::FitWithin, 800, 600}, {ToneMap::Hable, 16}, MetadataChoice::Time};
    {
        const auto first = Start();
        EXPECT_EQ(first->m_imageFormat, ImageFormat::Jpeg);
        EXPECT_EQ(first->m_imageEncoding, ImageEncoding{});
        EXPECT_EQ(g_imageExt, "jpg");
        first->SetImageFormat(lastFormat);
        first->m_imageEncoding = chosen;
        SaveRememberedChoices(first->RememberedChoicesNow());
    }
    const auto second = Start();
    EXPECT_EQ(second->m_imageFormat, lastFormat);
    EXPECT_EQ(second->m_imageEncoding, chosen);
    // The images of the next run take it.
    EXPECT_EQ(g_imageExt, ExtensionOf(lastFormat));

    // Each size as kept and read back.
    for (const ImageSize size :
         {ImageSize{}, ImageSize{ImageSize::Mode::Half}, ImageSize{ImageSize::Mode::Width, 1234}}) {
        RememberedChoices choices;
        choices.imageEncoding.size = size;
        SaveRememberedChoices(choices);
        EXPECT_EQ(LoadRememberedChoices().imageEncoding.size, size);
    }
}

TEST_F(RememberedChoicesTest, ImageChoicesThatCannotBeUsedGiveTheDefaults) {
    const struct {
        const char* lines;
        ImageFormat format;
        ImageEncoding encoding;
    } cases[] = {
        {"imageFormat=bmp\nimageQuality=0\nimageSize=huge\n", ImageFormat::Jpeg, {}},
        {"imageFormat=PNG\nimageQuality=101\nimageSize=fit\nimageWidth=0\nimageHeight=5\n",
         ImageFormat::Jpeg,
         {}},
        {"imageFormat=png\nimageQuality=abc\nimageSize=width\nimageWidth=99999\n",
         ImageFormat::Png,
         {}},
        {"imageFormat=png\nimageQuality=7\nimageSize=fit\nimageWidth=20\nimageHeight=-1\n",
         ImageFormat::Png,
         {7, {}, {}}},
        {"imageSize=half\nimageWidth=abc\n", ImageFormat::Jpeg, {100, {ImageSize::Mode::Half}, {}}},
        {"imageMetadata=gps\n", ImageFormat::Jpeg, {}},
        {"imageMetadata=none\n", ImageFormat::Jpeg, {100, {}, {}, MetadataChoice::None}},
        // HDR's tone map by its name, and 16 bits or 8.
        {"toneMap=filmic\nimageDepth=12\n", ImageFormat::Jpeg, {}},
        {"toneMap=Clip\nimageDepth=sixteen\n", ImageFormat::Jpeg, {}},
        {"imageFormat=tiff\ntoneMap=clip\nimageDepth=16\n",
         ImageFormat::Tiff,
         {100, {}, {ToneMap::Clip, 16}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        std::filesystem::create_directories(std::filesystem::path(ChoicesFile()).parent_path());
        std::ofstream(ChoicesFile()) << "[General]\n" << c.lines;
        const RememberedChoices choices = LoadRememberedChoices();
        EXPECT_EQ(choices.imageFormat, c.format);
        EXPECT_EQ(choices.imageEncoding, c.encoding);
    }
}

TEST_F(RememberedChoicesTest, TheChoiceOfFramesIsKeptOrTheDefault) {
    for (const FrameChoice choice :
         {FrameChoice{}, FrameChoice{FrameChoice::Mode::Evenly, 7},
          FrameChoice{FrameChoice::Mode::Keyframes, 100}, FrameChoice{FrameChoice::Mode::Shots}}) {
        RememberedChoices choices;
        choices.frameChoice = choice;
        SaveRememberedChoices(choices);
        EXPECT_EQ(LoadRememberedChoices().frameChoice, choice) << NameOf(choice.mode);
    }
    for (const char* lines :
         {"frameChoice=best\nframeChoiceCount=0\n", "frameChoice=Evenly\nframeChoiceCount=abc\n",
          "frameChoiceCount=9999999\n"}) {
        SCOPED_TRACE(lines);
        std::filesystem::create_directories(std::filesystem::path(ChoicesFile()).parent_path());
        std::ofstream(ChoicesFile()) << "[General]\n" << lines;
        EXPECT_EQ(LoadRememberedChoices().frameChoice, FrameChoice{});
    }
}

TEST_F(RememberedChoicesTest, TheSettingsFileNamesTheFormatOverTheRememberedOne) {
    RememberedChoices kept;
    kept.imageFormat = ImageFormat::Png;
    SaveRememberedChoices(kept);
    std::ofstream(temp / "settings.ini") << "jpg\n";
    testing_support::WorkingDirectory cd(temp.Path());
    const auto dialog = Start();
    EXPECT_EQ(g_imageExt, "jpg");
    // The choice itself is kept for a start without the file.
    EXPECT_EQ(dialog->RememberedChoicesNow().imageFormat, ImageFormat::Png);
}

TEST_F(RememberedChoicesTest, ASettingsFileThatCannotBeUsedNamesTheFormatRemembered) {
    RememberedChoices kept;
    kept.imageFormat = ImageFormat::Png;
    SaveRememberedChoices(kept);
    std::ofstream(temp / "settings.ini") << "jp g\n";
    testing_support::WorkingDirectory cd(temp.Path());
    const auto dialog = Start();
    EXPECT_EQ(g_imageExt, "png");
    ASSERT_EQ(prompts.MessageTexts().size(), 1u);
    const std::string text = prompts.MessageTexts().front();
    EXPECT_EQ(text.substr(text.rfind('\n') + 1), "画像は png で書き出します");
}

TEST_F(RememberedChoicesTest, ValuesThatCannotBeUsedGiveTheDefaults) {
    for (const char* interval : {"abc", "-3", "0", "1e300", "nan", "inf"}) {
        SCOPED_TRACE(interval);
        std::filesystem::create_directories(std::filesystem::path(ChoicesFile()).parent_path());
        std::ofstream(ChoicesFile())
            << "[General]\ninterval=" << interval
            << "\nintervalInSeconds=maybe\nwindowGeometry=@ByteArray(xx)\n";
        const RememberedChoices choices = LoadRememberedChoices();
        EXPECT_EQ(choices.interval, 60.0);
        EXPECT_FALSE(choices.intervalInSeconds);
        // The window starts as it would without them.
        const auto dialog = Start();
        EXPECT_EQ(dialog->DlgItem<QLineEdit>(IDC_INTERVAL)->text(), "60");
        EXPECT_EQ(dialog->DlgItem<QAbstractButton>(IDC_INTERVAL_UNIT)->text(), "フレーム数");
    }
}

}  // namespace

namespace {

TEST(ImageSizeProposal, TheSidesProposedFollowTheMoviesShape) {
    const struct {
        QSize movie;
        ImageSize::Mode mode;
        int width;
        int height;
    } cases[] = {
        // A fixed width no wider than the movie; a box in the movie's own orientation.
        {{1920, 1080}, ImageSize::Mode::Width, 1920, 1080},
        {{1080, 1920}, ImageSize::Mode::Width, 1080, 1920},
        {{640, 360}, ImageSize::Mode::Width, 640, 1080},
        {{1080, 1920}, ImageSize::Mode::FitWithin, 1080, 1920},
        {{3840, 2160}, ImageSize::Mode::FitWithin, 1920, 1080},
        {{}, ImageSize::Mode::Width, 1920, 1080},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.movie.width()) + "x" + std::to_string(c.movie.height()));
        ImageSettings settings;
        settings.encoding.size.mode = c.mode;
        // A size without its sides (not yet chosen) takes the proposal.
        settings.encoding.size.width = 0;
        CImageSettingsDlg window(settings, std::nullopt, nullptr, c.movie);
        EXPECT_EQ(window.m_width->value(), c.width);
        EXPECT_EQ(window.m_height->value(), c.height);
        EXPECT_FALSE(window.m_enlarge->isChecked());
    }
}

}  // namespace
