// Temporary folders and working directories for tests.
#include "tests/support/temp_folder.h"

#include <fstream>
#include <stdexcept>
#include <vector>

#include <sys/stat.h>

namespace testing_support {

// Makes the places a test works in: a uniquely named folder, a changed working directory, and
// files of ordinary or special kinds. The two classes undo their change when destroyed and ignore
// errors there, so that clean-up does not throw. MakeFile undoes nothing; what it makes goes away
// with the folder around it.
TempFolder::TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "stillpick-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, so it needs a writable, null-terminated copy.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (::mkdtemp(buffer.data()) == nullptr) {
        throw std::runtime_error("cannot make a temporary folder");
    }
    m_path = buffer.data();
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    // A test may have taken write permission away, and without it the entries could not be
    // removed.
    std::filesystem::permissions(m_path, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(m_path, ignored);
}

WorkingDirectory::WorkingDirectory(const std::filesystem::path& path)
    : m_previous(std::filesystem::current_path()) {
    std::filesystem::current_path(path);
}

WorkingDirectory::~WorkingDirectory() {
    std::error_code ignored;
    std::filesystem::current_path(m_previous, ignored);
}

bool MakeFile(const std::string& path, FileKind kind, const std::string& content) {
    switch (kind) {
        case FileKind::Regular:
            return static_cast<bool>(std::ofstream(path, std::ios::binary) << content);
        case FileKind::NamedPipe:
            return ::mkfifo(path.c_str(), 0600) == 0;
        case FileKind::LinkToZero: {
            std::error_code error;
            std::filesystem::create_symlink("/dev/zero", path, error);
            return !error;
        }
    }
    return false;
}

}  // namespace testing_support
