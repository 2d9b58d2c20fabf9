// A small file system of its own (tmpfs), mounted for a test's lifetime where the test may mount
// one (as root): a disk that fills up, or a folder on another file system than the home's.
#pragma once

#include <sys/mount.h>

#include <filesystem>
#include <string>

namespace testing_support {

class SmallFileSystem {
public:
    SmallFileSystem(const std::filesystem::path& where, const char* size) : m_where(where) {
        std::filesystem::create_directories(where);
        const std::string options = std::string("size=") + size;
        m_mounted = ::mount("tmpfs", where.c_str(), "tmpfs", 0, options.c_str()) == 0;
    }
    ~SmallFileSystem() {
        if (m_mounted) {
            ::umount2(m_where.c_str(), MNT_DETACH);
        }
    }
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    bool Mounted() const { return m_mounted; }

private:
    std::filesystem::path m_where;
    bool m_mounted = false;
};

}  // namespace testing_support
