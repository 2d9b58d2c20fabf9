// The settings file: its first line, byte for byte, is the image extension.
#include <gtest/gtest.h>

#include <fstream>

#include "app/settings.h"
#include "app/stillpick_dlg.h"
#include "images/image_files.h"
#include "tests/support/temp_folder.h"

namespace {

using testing_support::TempFolder;
using testing_support::WorkingDirectory;

TEST(Settings, FirstLineByteForByte) {
    const struct {
        const char* name;
        std::string content;
        std::string extension;
    } cases[] = {
        {"png", "png\n", "png"},
        {"no line end", "png", "png"},
        {"CR LF", "png\r\nignored\n", "png"},
        {"only the first line", "png\njpg\n", "png"},
        {"leading dot kept", ".png\n", ".png"},
        {"trailing space kept", "png \n", "png "},
        {"byte-order mark kept", "\xEF\xBB\xBFpng\n", "\xEF\xBB\xBFpng"},
        {"empty file", "", ""},
        {"empty first line", "\npng\n", ""},
        {"lone CR stays", "png\r", "png\r"},
    };
    for (const auto& c : cases) {
        TempFolder temp;
        std::ofstream(temp / "settings.ini", std::ios::binary) << c.content;
        EXPECT_EQ(ReadImageExtension(temp / "settings.ini"), c.extension) << c.name;
    }
}

TEST(Settings, MissingOrUnreadableFileGivesJpg) {
    TempFolder temp;
    EXPECT_EQ(ReadImageExtension(temp / "settings.ini"), "jpg");
    std::filesystem::create_directory(temp.Path() / "folder.ini");
    EXPECT_EQ(ReadImageExtension(temp / "folder.ini"), "jpg");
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

}  // namespace
