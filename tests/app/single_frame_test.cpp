// Single-frame export outside a run: the frame at the position line, written like the images of
// a run, and nothing else changes.
#include <gtest/gtest.h>

#include <fstream>

#include "app/app_globals.h"
#include "images/image_files.h"
#include "tests/support/event_wait.h"
#include "tests/support/run_support.h"
#include "tests/support/test_movie.h"

namespace testing_support {
namespace {

using Texts = std::vector<std::string>;

class SingleFrame : public RunTest {};

TEST_F(SingleFrame, WritesTheFrameAtThePositionLineAndChangesNothingElse) {
    // Earlier images are neither asked about nor touched.
    std::filesystem::create_directories(out);
    std::ofstream(out / "a.jpg") << "a";
    dialog->m_bar.m_curFrame = 123;
    const int shownBefore = ReadFrameIndex(dialog->m_view.Image());

    dialog->OnExportOneFrame();
    dialog->OnExportOneFrame();
    ASSERT_TRUE(WaitForPreview(*dialog));

    EXPECT_EQ(CheckedImageIndices(out, "walk", "jpg"), std::vector<int>{123});
    EXPECT_EQ(FileNames(out), (Texts{"a.jpg", "walk_000123.jpg"}));
    EXPECT_TRUE(prompts.messages.empty());
    EXPECT_EQ(dialog->m_bar.m_curFrame, 123);
    EXPECT_EQ(dialog->m_bar.m_text, "");
    EXPECT_EQ(ReadFrameIndex(dialog->m_view.Image()), shownBefore);
    EXPECT_FALSE(g_saveNow);
}

TEST_F(SingleFrame, TakesTheControlsFirst) {
    // A folder typed into the edit counts without leaving it; a png setting gives a png.
    g_imageExt = "png";
    dialog->m_outputFolder = (temp.Path() / "typed").string();
    dialog->UpdateData(false);
    dialog->m_outputFolder = "stale";
    dialog->m_bar.m_curFrame = 7;
    dialog->OnExportOneFrame();
    ASSERT_TRUE(WaitForPreview(*dialog));
    EXPECT_EQ(CheckedImageIndices(temp.Path() / "typed", "walk", "png"), std::vector<int>{7});
}

TEST_F(SingleFrame, NothingIsWritten) {
    const struct {
        const char* what;
        std::filesystem::path folder;
        int position;
        bool open;
        Texts messages;
    } cases[] = {
        {"the folder cannot be made",
         temp.Path() / "missing" / "deeper",
         5,
         true,
         {"出力先フォルダが開けません\n" + (temp.Path() / "missing" / "deeper").string() +
          "\nフォルダがありません"}},
        {"the position stands past the last frame",
         temp.Path() / "past",
         400,
         true,
         {"フレーム 400 を読み込めません"}},
        {"no movie is open", temp.Path() / "none", 5, false, {"動画ファイルが開かれていません"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        prompts.messages.clear();
        if (!c.open) {
            g_capture.Release();
        }
        SetOutputFolder(c.folder);
        dialog->m_bar.m_curFrame = c.position;
        dialog->OnExportOneFrame();
        ASSERT_TRUE(WaitForPreview(*dialog));
        EXPECT_EQ(prompts.MessageTexts(), c.messages);
        EXPECT_EQ(AllFilesBelow(temp.Path()), Texts{});
    }
}

}  // namespace
}  // namespace testing_support
