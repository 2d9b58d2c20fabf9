// Whole-file writes over POSIX calls: a temporary file beside the target, then a rename.
#include "platform/whole_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>

namespace platform {

namespace {

std::atomic<unsigned> g_temporaryNames{0};

// A name of our own beside the target: hidden, short whatever the target's length, and unique
// among the writers of this process; another process's file of the same name is never touched.
std::string TemporaryPath(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    char name[64];
    std::snprintf(name, sizeof name, ".stillpick-%ld-%u.part", static_cast<long>(::getpid()),
                  g_temporaryNames.fetch_add(1));
    return folder + name;
}

int OpenNewFile(const std::string& path, std::string& temporary) {
    for (;;) {
        temporary = TemporaryPath(path);
        const int fd =
            ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
}

int WriteAll(int fd, const void* data, std::size_t size) {
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t written = ::write(fd, bytes, size);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return 0;
}

}  // namespace

std::optional<WriteFailure> WriteFileWhole(const std::string& path, const void* data,
                                           std::size_t size) {
    if (path.empty()) {
        return WriteFailureOf(path, ENOENT);
    }
    std::string temporary;
    const int fd = OpenNewFile(path, temporary);
    if (fd < 0) {
        return WriteFailureOf(path, errno);
    }
    int error = WriteAll(fd, data, size);
    // A full disk can show itself only when the data reaches it.
    if (::close(fd) != 0 && error == 0) {
        error = errno;
    }
    if (error == 0 && ::rename(temporary.c_str(), path.c_str()) != 0) {
        error = errno;
    }
    if (error == 0) {
        return std::nullopt;
    }
    ::unlink(temporary.c_str());
    return WriteFailureOf(path, error);
}

}  // namespace platform
