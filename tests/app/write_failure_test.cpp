// Image writes that fail on real file systems: a full disk, a folder removed during a run, and a
// link under an image's name. Images are whole or absent, nothing outside the output folder is
// touched, and the user is told which image could not be written and why.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "images/image_files.h"
#include "res/resource.h"
#include "source/movie_capture.h"
#include "tests/support/event_wait.h"
#include "tests/support/run_support.h"
#include "tests/support/small_file_system.h"
#include "tests/support/test_movie.h"

namespace testing_support {
namespace {

using Texts = std::vector<std::string>;

class WriteFailure : public RunTest {
protected:
    bool Contains(const std::string& text, const std::string& part) {
        return text.find(part) != std::string::npos;
    }
    // Waits, without handling events, until the writers have put these images on the disk.
    // They appear by a rename, so an image that exists is whole.
    bool WaitForImages(const std::vector<std::filesystem::path>& images) {
        const auto deadline = std::chrono::steady_clock::now() + kEventWait;
        while (!std::all_of(images.begin(), images.end(),
                            [](const auto& image) { return std::filesystem::exists(image); })) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }
};

TEST_F(WriteFailure, AFullDiskStopsTheRunAtTheFirstImageThatDoesNotFit) {
    const std::filesystem::path small = temp.Path() / "small";
    const SmallFileSystem disk(small, "96k");
    if (!disk.Mounted()) {
        GTEST_SKIP() << "no permission to mount a small file system";
    }
    SetOutputFolder(small);
    Configure(0, 300, 1, 0);
    dialog->OnStartExport();
    ASSERT_NO_FATAL_FAILURE(WaitForRunEnd());

    // Every image on the disk is whole and holds its frame; the message counts exactly those.
    const std::vector<int> written = CheckedImageIndices(small, "walk", "jpg");
    ASSERT_FALSE(written.empty());
    ASSERT_LT(written.size(), 301u);
    EXPECT_EQ(written.back() + 1, static_cast<int>(written.size()));
    EXPECT_EQ(TemporaryFiles(small), Texts{});
    ASSERT_EQ(prompts.messages.size(), 1u);
    const std::string& message = prompts.messages[0].text;
    EXPECT_TRUE(Contains(message, "画像を書き出せませんでした")) << message;
    EXPECT_TRUE(Contains(message, MakeImagePath(small.string() + "/", "walk",
                                                static_cast<int>(written.size()), "jpg")))
        << message;
    EXPECT_TRUE(Contains(message, "ディスクに空きがありません")) << message;
    EXPECT_TRUE(Contains(message, "書き出した画像: " + std::to_string(written.size()) + " 枚"))
        << message;
    // No text during the run counted more than was written.
    EXPECT_EQ(recorder.Texts().size(), written.size());

    // The single-frame export into the full disk says so too, and leaves nothing behind.
    prompts.messages.clear();
    dialog->m_bar.m_curFrame = 250;
    dialog->OnExportOneFrame();
    ASSERT_TRUE(WaitForPreview(*dialog));
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_TRUE(Contains(prompts.messages[0].text, "ディスクに空きがありません"));
    EXPECT_EQ(CheckedImageIndices(small, "walk", "jpg"), written);
    EXPECT_EQ(TemporaryFiles(small), Texts{});
}

TEST_F(WriteFailure, AFolderRemovedDuringARunStopsItAndIsNotMadeAgain) {
    Configure(0, 300, 60, 0);
    HoldAt(recorder, 100);
    dialog->OnStartExport();
    ASSERT_TRUE(recorder.WaitUntilHeld());
    // The frames before the hold are queued; the folder goes only once they are written.
    ASSERT_TRUE(WaitForImages({out / "walk_000000.jpg", out / "walk_000060.jpg"}));
    std::filesystem::remove_all(out);
    recorder.Release();
    ASSERT_NO_FATAL_FAILURE(WaitForRunEnd());

    EXPECT_FALSE(std::filesystem::exists(out));
    ASSERT_EQ(prompts.messages.size(), 1u);
    const std::string& message = prompts.messages[0].text;
    EXPECT_TRUE(Contains(message, (out / "walk_000120.jpg").string())) << message;
    EXPECT_TRUE(Contains(message, "フォルダがありません")) << message;
    EXPECT_TRUE(Contains(message, "書き出した画像: 2 枚")) << message;
    EXPECT_EQ(recorder.Texts(), (Texts{"1 枚 (0%)", "2 枚 (20%)"}));
    EXPECT_TRUE(dialog->GetDlgItem(IDC_START_EXPORT)->isEnabled());
}

TEST_F(WriteFailure, ALinkUnderAnImagesNameIsReplacedNeverWrittenThrough) {
    // Links to a file outside the folder, under the names the run and the single-frame export
    // write; a No keeps them until the images replace them.
    const std::filesystem::path outside = temp.Path() / "outside.jpg";
    std::ofstream(outside) << "keep";
    std::filesystem::create_directories(out);
    for (const char* name : {"walk_000000.jpg", "walk_000060.jpg", "walk_000007.jpg"}) {
        std::filesystem::create_symlink(outside, out / name);
    }
    prompts.answers = {platform::MessageAnswer::No};
    Configure(0, 60, 60, 0);
    dialog->OnStartExport();
    ASSERT_NO_FATAL_FAILURE(WaitForRunEnd());
    dialog->m_bar.m_curFrame = 7;
    dialog->OnExportOneFrame();
    ASSERT_TRUE(WaitForPreview(*dialog));

    EXPECT_EQ(CheckedImageIndices(out, "walk", "jpg"), (std::vector<int>{0, 7, 60}));
    for (const char* name : {"walk_000000.jpg", "walk_000060.jpg", "walk_000007.jpg"}) {
        EXPECT_FALSE(std::filesystem::is_symlink(out / name)) << name;
    }
    std::ifstream kept(outside);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "keep");
    EXPECT_EQ(prompts.messages.size(), 1u);  // the question alone
}

}  // namespace
}  // namespace testing_support
