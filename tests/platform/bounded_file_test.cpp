// Bounded reads: a regular file up to the bound read whole; a larger one, a folder, a named pipe
// without a writer, a name that is not there and a file whose reading fails, each told, at once.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "platform/bounded_file.h"
#include "tests/support/temp_folder.h"

namespace {

using platform::BoundedRead;
using platform::ReadBoundedFile;
using testing_support::TempFolder;

TEST(BoundedFile, ReadsOnlyARegularFileUpToTheBound) {
    TempFolder temp;
    std::ofstream(temp / "small") << "[General]\nx=1\n";
    std::ofstream(temp / "large") << std::string(101, 'x');
    std::filesystem::create_directory(temp / "folder");
    ASSERT_EQ(::mkfifo((temp / "pipe").c_str(), 0644), 0);
    std::filesystem::create_symlink("small", temp / "link");
    const struct {
        std::string path;
        BoundedRead::Status status;
        std::string bytes;
    } cases[] = {
        {temp / "small", BoundedRead::Status::Read, "[General]\nx=1\n"},
        {temp / "link", BoundedRead::Status::Read, "[General]\nx=1\n"},
        {temp / "large", BoundedRead::Status::TooLarge, ""},
        {temp / "folder", BoundedRead::Status::NotRegularFile, ""},
        {temp / "pipe", BoundedRead::Status::NotRegularFile, ""},
        {temp / "missing", BoundedRead::Status::Missing, ""},
        {temp / "small/below", BoundedRead::Status::Missing, ""},
        // A regular file by its kind whose reading fails (EIO at address 0).
        {"/proc/self/mem", BoundedRead::Status::Unreadable, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const BoundedRead read = ReadBoundedFile(c.path, 100);
        EXPECT_EQ(read.status, c.status);
        EXPECT_EQ(read.bytes, c.bytes);
        EXPECT_EQ(read.error != 0, c.status == BoundedRead::Status::Unreadable);
    }
}

}  // namespace
