// Image file names, the listing of earlier images and the image write.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <fstream>

#include <opencv2/imgcodecs.hpp>

#include "images/image_files.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_movie.h"

namespace testing_support {
namespace {

using platform::WriteFailure;
using platform::WriteProblem;
using Texts = std::vector<std::string>;

// The names in a folder, sorted.
Texts FileNames(const std::filesystem::path& folder) {
    Texts names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string Repeat(const std::string& piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) {
        text += piece;
    }
    return text;
}

TEST(SplitMovieName, TheNameWithoutFolderAndLastExtension) {
    const std::string long200 = Repeat("a", 200);
    const struct {
        std::string path;
        std::string name;
    } cases[] = {
        {"/d/clips/walk.mp4", "walk"},
        {"walk.mp4", "walk"},
        {"/d/clips/clip.final.mp4", "clip.final"},
        {"/d/clips/noext", "noext"},
        {"/d/cl.ips/noext", "noext"},
        {"/d/clips/.hidden", ""},
        {"/d/clips/", ""},
        {"", ""},
        {"/動画/歩く.mp4", "歩く"},
        // Long names stay whole: two movies of long names must not share their images' names.
        {"/d/" + long200 + ".mp4", long200},
        {"/d/" + Repeat("歩", 80) + ".mov", Repeat("歩", 80)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SplitMovieName(c.path), c.name) << c.path;
    }
}

TEST(MakeImagePath, FolderNameIndexAndExtension) {
    const struct {
        std::string folder;
        std::string name;
        int index;
        std::string extension;
        std::string path;
    } cases[] = {
        {"/out/", "walk", 1234, "jpg", "/out/walk_001234.jpg"},
        {"/out/", "walk", 0, "jpg", "/out/walk_000000.jpg"},
        {"/out/", "walk", 1234567, "jpg", "/out/walk_1234567.jpg"},
        {"/out//", "walk", 60, "png", "/out//walk_000060.png"},
        {"/out/", "", 1234, "jpg", "/out/_001234.jpg"},
        {"/out/", "歩く", 5, "JPG", "/out/歩く_000005.JPG"},
        {"/out/", "walk", 5, "", "/out/walk_000005."},
        // A separator in the extension would lead out of the folder: no path.
        {"/out/", "walk", 5, "/../../x.jpg", ""},
        {"/out/", "walk", 5, "jpg/x", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MakeImagePath(c.folder, c.name, c.index, c.extension), c.path) << c.extension;
    }
}

TEST(MakeImagePath, ShortensOnlyNamesThatWouldNotFitTheFileSystem) {
    const struct {
        std::string name;
        std::string kept;
    } cases[] = {
        // "_000005.jpg" takes 11 of the 255 bytes.
        {Repeat("a", 244), Repeat("a", 244)},
        {Repeat("a", 245), Repeat("a", 244)},
        {Repeat("a", 254), Repeat("a", 244)},
        // Three-byte characters: 81 fit (243 bytes), the 82nd would be cut in half.
        {Repeat("歩", 84), Repeat("歩", 81)},
        {Repeat("a", 2) + Repeat("歩", 84), Repeat("a", 2) + Repeat("歩", 80)},
    };
    for (const auto& c : cases) {
        const std::string path = MakeImagePath("/out/", c.name, 5, "jpg");
        EXPECT_EQ(path, "/out/" + c.kept + "_000005.jpg") << c.name.size();
        EXPECT_LE(path.size() - 5, kMaxFileNameBytes);
    }
}

TEST(ListImageFiles, OneLevelTheFourSpellingsNoFolders) {
    TempFolder temp;
    for (const char* name : {"a.jpg", "b.PNG", "c.Jpg", "d.jpeg", "e.bmp", "f.JPG", "g.png", "jpg",
                             ".jpg", "walk_000001.jpg"}) {
        std::ofstream(temp / name) << name;
    }
    std::filesystem::create_directories(temp.Path() / "sub");
    std::ofstream(temp / "sub/h.jpg") << "h";
    std::filesystem::create_directories(temp.Path() / "folder.jpg");
    std::filesystem::create_symlink(temp.Path() / "sub", temp.Path() / "link.png");

    const std::string folder = temp.Path().string();
    const struct {
        std::string folder;
        std::string exclusion;
        Texts names;
    } cases[] = {
        {folder, "", {"a.jpg", "b.PNG", "f.JPG", "g.png", ".jpg", "walk_000001.jpg"}},
        {folder + "/", "", {"a.jpg", "b.PNG", "f.JPG", "g.png", ".jpg", "walk_000001.jpg"}},
        {folder, "walk", {"a.jpg", "b.PNG", "f.JPG", "g.png", ".jpg"}},
        {folder + "/missing", "", {}},
        {"", "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder + " | " + c.exclusion);
        std::vector<std::string> list = {"kept"};
        const int length = ListImageFiles(c.folder, list, c.exclusion);
        ASSERT_EQ(length, static_cast<int>(list.size()));
        ASSERT_EQ(list.front(), "kept");
        Texts expected;
        for (const std::string& name : c.names) {
            expected.push_back(folder + "/" + name);
        }
        Texts listed(list.begin() + 1, list.end());
        std::sort(expected.begin(), expected.end());
        std::sort(listed.begin(), listed.end());
        EXPECT_EQ(listed, expected);
    }
}

cv::Mat NoisyFrame() {
    cv::Mat frame = MakeIndexedFrame(42, 160, 120);
    cv::Mat noise(frame.size(), frame.type());
    cv::randu(noise, cv::Scalar::all(0), cv::Scalar::all(40));
    return frame + noise;
}

std::vector<unsigned char> FileBytes(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

TEST(WriteImage, JpegAtQualityHundredAndPngByExtension) {
    TempFolder temp;
    const cv::Mat frame = NoisyFrame();

    ASSERT_EQ(WriteImage(temp / "a.jpg", frame), std::nullopt);
    std::vector<unsigned char> encoded;
    cv::imencode(".jpg", frame, encoded, {cv::IMWRITE_JPEG_QUALITY, 100});
    EXPECT_EQ(FileBytes(temp / "a.jpg"), encoded);
    EXPECT_EQ(ReadImageFileIndex(temp / "a.jpg"), 42);

    ASSERT_EQ(WriteImage(temp / "b.png", frame), std::nullopt);
    const cv::Mat back = cv::imread(temp / "b.png", cv::IMREAD_UNCHANGED);
    ASSERT_EQ(back.size(), frame.size());
    EXPECT_EQ(cv::norm(back, frame, cv::NORM_INF), 0.0);

    // An existing file is replaced.
    std::ofstream(temp / "c.jpg") << "old";
    ASSERT_EQ(WriteImage(temp / "c.jpg", frame), std::nullopt);
    EXPECT_EQ(ReadImageFileIndex(temp / "c.jpg"), 42);
}

TEST(WriteImage, FailuresSayWhyAndWriteNothing) {
    TempFolder temp;
    const cv::Mat frame = NoisyFrame();
    std::ofstream(temp / "file") << "x";
    const std::string longName = temp / (std::string(300, 'a') + ".jpg");
    const struct {
        const char* what;
        std::string path;
        cv::Mat frame;
        WriteProblem problem;
        int errorNumber;
    } cases[] = {
        {"no encoder for the extension", temp / "a.xyz", frame, WriteProblem::NoEncoder, 0},
        {"no extension", temp / "a.", frame, WriteProblem::NoEncoder, 0},
        {"an empty frame", temp / "a.jpg", cv::Mat(), WriteProblem::NoFrame, 0},
        {"an empty path", "", frame, WriteProblem::NoName, 0},
        {"a missing folder", temp / "missing/a.jpg", frame, WriteProblem::NoFolder, ENOENT},
        {"a file as the folder", temp / "file/a.jpg", frame, WriteProblem::NotAFolder, ENOTDIR},
        {"a name too long", longName, frame, WriteProblem::NameTooLong, ENAMETOOLONG},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WriteImage(c.path, c.frame), (WriteFailure{c.path, c.problem, c.errorNumber}))
            << c.what;
    }
    // A folder under the image's name: the image would not replace it.
    std::filesystem::create_directories(temp.Path() / "b.jpg");
    const std::optional<WriteFailure> folder = WriteImage(temp / "b.jpg", frame);
    ASSERT_TRUE(folder.has_value());
    EXPECT_EQ(folder->path, temp / "b.jpg");
    EXPECT_EQ(folder->problem, WriteProblem::FolderInTheWay);
    std::filesystem::remove(temp.Path() / "b.jpg");

    EXPECT_EQ(FileNames(temp.Path()), Texts{"file"});
}

}  // namespace
}  // namespace testing_support
