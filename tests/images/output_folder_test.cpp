// The output folder's preparation that the dialog and the batch share: making it, finding and
// deleting earlier images, the proposal beside the movie, on real folders.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <map>

#include "images/output_folder.h"
#include "tests/support/temp_folder.h"

namespace testing_support {
namespace {

using Texts = std::vector<std::string>;

TEST(PrepareOutputFolder, MakesTheLastLevelOnlyAndSaysHowTheFolderStands) {
    TempFolder temp;
    std::ofstream(temp / "file") << "x";
    std::filesystem::create_directories(temp.Path() / "there");
    std::filesystem::create_symlink(temp.Path() / "there", temp.Path() / "link");
    using platform::WriteFailure;
    using platform::WriteProblem;
    const struct {
        std::string folder;
        FolderState state;
        std::optional<WriteFailure> failure;
    } cases[] = {
        {temp / "there", FolderState::Existing, std::nullopt},
        {temp / "there/", FolderState::Existing, std::nullopt},
        {temp / "link", FolderState::Existing, std::nullopt},
        {temp / "new", FolderState::Created, std::nullopt},
        // Made by the case before: there now.
        {temp / "new/", FolderState::Existing, std::nullopt},
        {temp / "file", FolderState::NotAFolder, std::nullopt},
        {temp / "missing/deeper", FolderState::NotMade,
         WriteFailure{temp / "missing/deeper", WriteProblem::NoFolder, ENOENT}},
        {temp / "file/sub", FolderState::NotMade,
         WriteFailure{temp / "file/sub", WriteProblem::NotAFolder, ENOTDIR}},
        {"", FolderState::NotMade, WriteFailure{"", WriteProblem::NoFolder, ENOENT}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        const PreparedFolder prepared = PrepareOutputFolder(c.folder);
        EXPECT_EQ(prepared.state, c.state);
        EXPECT_EQ(prepared.failure, c.failure);
        EXPECT_EQ(prepared.Ready(),
                  c.state == FolderState::Created || c.state == FolderState::Existing);
    }
    EXPECT_TRUE(std::filesystem::is_directory(temp.Path() / "new"));
    EXPECT_FALSE(std::filesystem::exists(temp.Path() / "missing"));
    EXPECT_TRUE(std::filesystem::is_regular_file(temp.Path() / "file"));

    // The command line's folders: every missing level is made; a file in the way is named.
    EXPECT_EQ(PrepareOutputFolder(temp / "missing/deeper", FolderLevels::All).state,
              FolderState::Created);
    EXPECT_TRUE(std::filesystem::is_directory(temp.Path() / "missing/deeper"));
    const PreparedFolder blocked = PrepareOutputFolder(temp / "file/sub/deeper", FolderLevels::All);
    EXPECT_EQ(blocked.state, FolderState::NotMade);
    EXPECT_EQ(blocked.failure, (WriteFailure{temp / "file", WriteProblem::NotAFolder, ENOTDIR}));
}

TEST(FindEarlierImages, TheFourSpellingsAndTheRunsOwnKindCountedByKind) {
    const struct {
        const char* what;
        Texts files;
        std::string extension;
        Texts found;
        std::map<std::string, int> kinds;
    } cases[] = {
        {"nothing", {}, "jpg", {}, {}},
        {"no images", {"notes.txt", "clip.mov", "a.jpeg", "b.Jpg"}, "jpg", {}, {}},
        {"jpg and png in both spellings",
         {"a.jpg", "b.JPG", "c.png", "d.PNG", "e.bmp"},
         "jpg",
         {"a.jpg", "b.JPG", "c.png", "d.PNG"},
         {{"jpg", 2}, {"png", 2}}},
        {"the run's own kind counts too",
         {"a.bmp", "b.BMP", "c.jpg"},
         "bmp",
         {"a.bmp", "c.jpg"},
         {{"bmp", 1}, {"jpg", 1}}},
        {"a kind of two dots", {"a.tar.gz", "b.gz"}, "tar.gz", {"a.tar.gz"}, {{"gz", 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        for (const std::string& name : c.files) {
            std::ofstream(folder / name) << name;
        }
        // Never a folder, nor anything below the folder's own level.
        std::filesystem::create_directories(folder.Path() / "sub.jpg");
        std::ofstream(folder / "sub.jpg/deep.jpg") << "deep";

        const EarlierImageFiles images = FindEarlierImages(folder.Path().string(), c.extension);
        Texts found = images.paths;
        std::sort(found.begin(), found.end());
        Texts expected;
        for (const std::string& name : c.found) {
            expected.push_back(folder / name);
        }
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(found, expected);
        EXPECT_EQ(images.countByKind, c.kinds);
        EXPECT_EQ(images.Empty(), c.found.empty());
    }
    EXPECT_TRUE(FindEarlierImages("/nonexistent/stillpick", "jpg").Empty());
    EXPECT_TRUE(FindEarlierImages("", "jpg").Empty());
}

TEST(DeleteEarlierImages, DeletesFilesOnlyAndCountsWhatCouldNotBe) {
    TempFolder folder;
    for (const char* name : {"a.jpg", "b.png", "c.bmp"}) {
        std::ofstream(folder / name) << name;
    }
    EarlierImageFiles images = FindEarlierImages(folder.Path().string(), "jpg");
    ASSERT_EQ(images.paths.size(), 2u);
    // One vanishes before the deletion, and one turned into a folder: neither can be deleted.
    std::filesystem::remove(folder.Path() / "a.jpg");
    std::filesystem::remove(folder.Path() / "b.png");
    std::filesystem::create_directories(folder.Path() / "b.png");
    EXPECT_EQ(DeleteEarlierImages(images), 2);
    EXPECT_TRUE(std::filesystem::is_directory(folder.Path() / "b.png"));

    std::ofstream(folder / "d.PNG") << "d";
    images = FindEarlierImages(folder.Path().string(), "bmp");
    EXPECT_EQ(images.paths.size(), 2u);
    EXPECT_EQ(DeleteEarlierImages(images), 0);
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "c.bmp"));
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "d.PNG"));
}

TEST(ProposeOutputFolder, RemovesTheExtension) {
    const struct {
        const char* movie;
        const char* folder;
    } cases[] = {
        {"/v/clip.mp4", "/v/clip_images"},
        {"/v/clip.mpeg", "/v/clip_images"},
        {"/v/clip.ts", "/v/clip_images"},
        {"/v/clix.ts", "/v/clix_images"},
        {"/v/n_vfr_vp8.webm", "/v/n_vfr_vp8_images"},
        {"/v/clip.final.mkv", "/v/clip.final_images"},
        {"/v/動画.ts", "/v/動画_images"},
        {"/v/映像ファイル.動画", "/v/映像ファイル_images"},
        {"/v/noext", "/v/noext_images"},
        {"/v.d/noext", "/v.d/noext_images"},
        {"/v/.hidden", "/v/.hidden_images"},
        {"/v/.hidden.mp4", "/v/.hidden_images"},
        {"/v/clip.", "/v/clip_images"},
        // Relative paths as typed, a dot in a folder's name only.
        {"a.b/c", "a.b/c_images"},
        {"x.mp4", "x_images"},
        {"clip.ts", "clip_images"},
        {".hidden", ".hidden_images"},
        {"noext", "noext_images"},
        {"abc", "abc_images"},
        {"", "_images"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ProposeOutputFolder(c.movie), c.folder) << c.movie;
    }
}

}  // namespace
}  // namespace testing_support
