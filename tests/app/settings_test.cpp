// The settings file: its first line, trimmed, is the image extension when it is a short name of
// letters and digits; anything else gives the default and a message naming the file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "app/settings.h"
#include "app/stillpick_dlg.h"
#include "images/image_files.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/temp_folder.h"
#include "texts/settings_message.h"

namespace {

using Problem = ImageExtensionSetting::Problem;
using testing_support::TempFolder;
using testing_support::WorkingDirectory;

TEST(Settings, TheFirstLineTrimmedIsTheExtensionWhenItIsAShortName) {
    const struct {
        const char* name;
        std::string content;
        std::string extension;
        Problem problem;
    } cases[] = {
        {"png", "png\n", "png", Problem::None},
        {"no line end", "png", "png", Problem::None},
        {"CR LF", "png\r\nignored\n", "png", Problem::None},
        {"only the first line", "png\njpg\n", "png", Problem::None},
        {"trailing space", "jpg \n", "jpg", Problem::None},
        {"trailing space, no line end", "jpg ", "jpg", Problem::None},
        {"lone CR", "jpg\r", "jpg", Problem::None},
        {"a lone CR ends the line too", "png\rjpg\n", "png", Problem::None},
        {"tabs and spaces around", " \tbmp\t \n", "bmp", Problem::None},
        {"upper case and digits", "JP2\n", "JP2", Problem::None},
        {"leading dot", ".png\n", "jpg", Problem::NotAnExtension},
        {"a slash", "png/../x\n", "jpg", Problem::NotAnExtension},
        {"a folder and a name", "a/b", "jpg", Problem::NotAnExtension},
        {"a space inside", "p ng\n", "jpg", Problem::NotAnExtension},
        {"byte-order mark", "\xEF\xBB\xBFpng\n", "jpg", Problem::NotAnExtension},
        {"too long", std::string(300, 'a'), "jpg", Problem::NotAnExtension},
        {"nine letters", "abcdefghi\n", "jpg", Problem::NotAnExtension},
        {"empty file", "", "jpg", Problem::NotAnExtension},
        {"empty first line", "\npng\n", "jpg", Problem::NotAnExtension},
    };
    for (const auto& c : cases) {
        TempFolder temp;
        std::ofstream(temp / "settings.ini", std::ios::binary) << c.content;
        const ImageExtensionSetting setting = ReadImageExtension(temp / "settings.ini");
        EXPECT_EQ(setting.extension, c.extension) << c.name;
        EXPECT_EQ(setting.problem, c.problem) << c.name;
    }
}

TEST(Settings, OnlyARegularFileIsReadAndOnlyItsBeginning) {
    TempFolder temp;
    EXPECT_EQ(ReadImageExtension(temp / "settings.ini").problem, Problem::None) << "no file";
    EXPECT_EQ(ReadImageExtension(temp / "settings.ini").extension, "jpg");

    std::filesystem::create_directory(temp.Path() / "folder.ini");
    // A named pipe nobody writes to, and a link to an endless device: each would hold a reader
    // for good; both are answered at once.
    ASSERT_EQ(::mkfifo((temp.Path() / "pipe.ini").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", temp.Path() / "zero.ini");
    for (const char* name : {"folder.ini", "pipe.ini", "zero.ini"}) {
        const ImageExtensionSetting setting = ReadImageExtension(temp / name);
        EXPECT_EQ(setting.problem, Problem::NotRegularFile) << name;
        EXPECT_EQ(setting.extension, "jpg") << name;
    }

    // A huge file: its first line is all that matters, and only its beginning is read.
    std::ofstream(temp / "big.ini", std::ios::binary) << "png\n" << std::string(1 << 20, 'x');
    EXPECT_EQ(ReadImageExtension(temp / "big.ini").extension, "png");
    std::ofstream(temp / "long.ini", std::ios::binary) << std::string(1 << 20, 'x') << "\npng\n";
    EXPECT_EQ(ReadImageExtension(temp / "long.ini").problem, Problem::NotAnExtension);
    EXPECT_LE(ReadImageExtension(temp / "long.ini").firstLine.size(), kMaxSettingsBytes);
}

TEST(Settings, TheMessageNamesTheFileAndWhatIsWrittenInstead) {
    ImageExtensionSetting setting;
    EXPECT_EQ(SettingsProblemText(setting, "/w/settings.ini"), "");
    setting.problem = Problem::NotAnExtension;
    setting.firstLine = "jp g";
    EXPECT_EQ(SettingsProblemText(setting, "/w/settings.ini"),
              "設定ファイルの画像の拡張子が正しくありません: 「jp g」 (/w/settings.ini)\n"
              "英数字 8 文字までの拡張子を指定してください\n画像は jpg で書き出します");
    setting.problem = Problem::NotRegularFile;
    EXPECT_EQ(SettingsProblemText(setting, "/w/settings.ini"),
              "設定ファイルが通常のファイルではありません: /w/settings.ini\n"
              "画像は jpg で書き出します");
}

TEST(Settings, TheDialogReadsTheWorkingDirectoryAtInitialisation) {
    TempFolder temp;
    std::ofstream(temp / "settings.ini") << "png\n";
    {
        WorkingDirectory cd(temp.Path());
        CStillpickDlg dialog;
        dialog.Create();
        EXPECT_EQ(g_imageExt, "png");
    }
    // Started elsewhere, the file is not found.
    TempFolder elsewhere;
    WorkingDirectory cd(elsewhere.Path());
    CStillpickDlg dialog;
    dialog.Create();
    EXPECT_EQ(g_imageExt, "jpg");
}

TEST(Settings, TheDialogTellsWhenTheExtensionCannotBeUsed) {
    // A first line that is no extension, a named pipe and a link to an endless device: the
    // window starts at once with jpg and says why, naming the file.
    using testing_support::FileKind;
    const struct {
        const char* name;
        FileKind kind;
        const char* content;
        const char* words;
    } cases[] = {
        {"a slash", FileKind::Regular, "jpg/x\n", "「jpg/x」"},
        {"a named pipe", FileKind::NamedPipe, "", "設定ファイルが通常のファイルではありません"},
        {"a link to /dev/zero", FileKind::LinkToZero, "",
         "設定ファイルが通常のファイルではありません"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder temp;
        const std::string settings = temp / "settings.ini";
        ASSERT_TRUE(testing_support::MakeFile(settings, c.kind, c.content));
        WorkingDirectory cd(temp.Path());
        testing_support::ScriptedPrompts prompts;
        g_imageExt = "png";
        CStillpickDlg dialog;
        dialog.Create();
        EXPECT_EQ(g_imageExt, "jpg");
        ASSERT_EQ(prompts.MessageTexts().size(), 1u);
        const std::string text = prompts.MessageTexts().front();
        EXPECT_NE(text.find(c.words), std::string::npos) << text;
        EXPECT_NE(text.find(settings), std::string::npos) << text;
    }
}

}  // namespace
