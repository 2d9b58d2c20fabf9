// Image file names, the listing of earlier images and the image write.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <fstream>

#include "images/image_files.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_images.h"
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

// A frame of smooth gradients with the index painted in, of 8 or 16 bits a channel: what a movie's
// frame looks like to an encoder, so that a lossy one's error is small everywhere.
cv::Mat GradientFrame(int depth) {
    cv::Mat frame(120, 160, CV_16UC3);
    for (int y = 0; y < frame.rows; ++y) {
        for (int x = 0; x < frame.cols; ++x) {
            frame.at<cv::Vec3w>(y, x) =
                cv::Vec3w(static_cast<ushort>(x * 400 + y * 13), static_cast<ushort>(y * 500 + 7),
                          static_cast<ushort>(65535 - x * 300 - y * 50));
        }
    }
    cv::Mat marked;
    frame.convertTo(marked, CV_8U, 1.0 / 257.0);
    MarkIndex(marked, 42);
    if (depth == CV_8U) {
        return marked;
    }
    cv::Mat deep;
    marked.convertTo(deep, CV_16U, 257.0);
    // Levels between the 8-bit ones, which only a 16-bit image keeps.
    return deep + cv::Scalar(1, 2, 3);
}

TEST(WriteImage, EveryFormatDecodesBackToTheValuesThatWentIn) {
    TempFolder temp;
    const cv::Mat frame8 = GradientFrame(CV_8U);
    const cv::Mat frame16 = GradientFrame(CV_16U);
    const cv::Mat noisy = NoisyFrame();
    const struct {
        const char* name;
        const cv::Mat& frame;
        int quality;
        int depth;  // of the image read back
        // The mean error in the frame's own levels; lossless: none on any channel of any pixel.
        double meanError;
    } cases[] = {
        {"a.jpg", frame8, 100, CV_8U, 2.5},   {"b.JPEG", frame8, 100, CV_8U, 2.5},
        {"c.jpe", frame8, 90, CV_8U, 4.5},    {"d.jpg", frame16, 100, CV_8U, 2.5},
        {"e.png", frame8, 100, CV_8U, 0.0},   {"f.PNG", noisy, 100, CV_8U, 0.0},
        {"g.png", frame16, 100, CV_16U, 0.0}, {"h.webp", noisy, 100, CV_8U, 0.0},
        {"i.webp", frame8, 90, CV_8U, 3.5},   {"j.webp", frame16, 100, CV_8U, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path path = temp / c.name;
        ASSERT_EQ(WriteImage(path, c.frame, {c.quality, {}, {}}), std::nullopt);
        const cv::Mat back = DecodeImageFile(path, ImageRead::AsStored);
        ASSERT_EQ(back.size(), c.frame.size());
        ASSERT_EQ(back.type(), CV_MAKETYPE(c.depth, 3));
        cv::Mat expected = c.frame;
        if (c.frame.depth() != c.depth) {
            c.frame.convertTo(expected, c.depth, 1.0 / 257.0);
        }
        const double mean = cv::norm(back, expected, cv::NORM_L1) / expected.total() / 3;
        if (c.meanError == 0.0) {
            EXPECT_EQ(cv::norm(back, expected, cv::NORM_INF), 0.0);
        } else {
            // Halved chroma blurs the index's sharp colour edges: the mean says how close.
            EXPECT_LE(mean, c.meanError);
        }
        EXPECT_EQ(ReadFrameIndex(back.depth() == CV_8U ? back : expected), 42);
    }
    // An existing file is replaced.
    std::ofstream(temp / "k.jpg") << "old";
    ASSERT_EQ(WriteImage(temp / "k.jpg", noisy), std::nullopt);
    EXPECT_EQ(ReadImageFileIndex(temp / "k.jpg"), 42);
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
        {"a format without an encoder", temp / "a.bmp", frame, WriteProblem::NoEncoder, 0},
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
