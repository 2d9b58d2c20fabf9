// Write failures: error numbers sorted into problems, and whole-file writes that fail for real,
// leaving nothing behind and saying why.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>

#include "platform/whole_file.h"
#include "platform/write_failure.h"
#include "tests/support/temp_folder.h"

namespace {

using platform::WriteFailure;
using platform::WriteProblem;
using testing_support::TempFolder;

TEST(WriteProblemOf, EachErrorNumberItsProblem) {
    // Several error numbers may share one problem: a full disk and a used-up quota are both
    // NoSpace. Numbers without a problem of their own, such as EMFILE, become Other.
    const struct {
        int errorNumber;
        WriteProblem problem;
    } cases[] = {
        {ENOSPC, WriteProblem::NoSpace},
        {EDQUOT, WriteProblem::NoSpace},
        {EACCES, WriteProblem::NoPermission},
        {EPERM, WriteProblem::NoPermission},
        {EROFS, WriteProblem::ReadOnly},
        {ENOENT, WriteProblem::NoFolder},
        {ENOTDIR, WriteProblem::NotAFolder},
        {EISDIR, WriteProblem::FolderInTheWay},
        {ENAMETOOLONG, WriteProblem::NameTooLong},
        {EIO, WriteProblem::InputOutput},
        {EEXIST, WriteProblem::Other},
        {EMFILE, WriteProblem::Other},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::WriteProblemOf(c.errorNumber), c.problem) << c.errorNumber;
        // The failure keeps the original number beside the problem, so two errors that are both
        // Other can still be told apart.
        EXPECT_EQ(platform::WriteFailureOf("/p", c.errorNumber),
                  (WriteFailure{"/p", c.problem, c.errorNumber}));
    }
}

TEST(WriteFileWhole, WritesWholeOrSaysWhyAndLeavesNothing) {
    TempFolder temp;
    // This file and the folder below are the obstacles for the failing cases: one stands where a
    // folder is needed, the other where the image should go.
    std::ofstream(temp / "file") << "x";
    std::filesystem::create_directories(temp.Path() / "folder");
    const std::string data = "image bytes";

    EXPECT_EQ(platform::WriteFileWhole(temp / "a.jpg", data.data(), data.size()), std::nullopt);
    // Read back in full, since a returned success alone would not show that every byte arrived.
    std::ifstream written(temp / "a.jpg");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(written), {}), data);

    // 300 bytes is beyond the 255 that common Linux file systems allow for one name.
    const std::string longName = temp / std::string(300, 'n');
    const struct {
        std::string path;
        WriteProblem problem;
        int errorNumber;
    } cases[] = {
        {"", WriteProblem::NoFolder, ENOENT},
        {temp / "missing/a.jpg", WriteProblem::NoFolder, ENOENT},
        {temp / "file/a.jpg", WriteProblem::NotAFolder, ENOTDIR},
        {temp / "folder", WriteProblem::FolderInTheWay, EISDIR},
        {longName, WriteProblem::NameTooLong, ENAMETOOLONG},
    };
    for (const auto& c : cases) {
        // The failure has to name the path the caller gave, not that of a temporary file used on
        // the way.
        EXPECT_EQ(platform::WriteFileWhole(c.path, data.data(), data.size()),
                  (WriteFailure{c.path, c.problem, c.errorNumber}))
            << c.path;
    }
    // No temporary file is left behind, and the folder in the way is still a folder.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(temp.Path())) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    // The complete list: the one successful write and the two entries set up at the start. Any
    // further name would be a leftover of a failed write. It is sorted because directory iteration
    // has no fixed order.
    EXPECT_EQ(names, (std::vector<std::string>{"a.jpg", "file", "folder"}));
    EXPECT_TRUE(std::filesystem::is_directory(temp.Path() / "folder"));
}

}  // namespace
