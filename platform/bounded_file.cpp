// Bounded, non-blocking reads of small files over POSIX calls.
#include "platform/bounded_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

namespace {

BoundedRead Failed(BoundedRead::Status status, int error = 0) {
    BoundedRead read;
    read.status = status;
    read.error = error;
    return read;
}

BoundedRead::Status KindOf(const struct stat& info, std::size_t limit) {
    if (!S_ISREG(info.st_mode)) {
        return BoundedRead::Status::NotRegularFile;
    }
    return static_cast<unsigned long long>(info.st_size) > limit ? BoundedRead::Status::TooLarge
                                                                 : BoundedRead::Status::Read;
}

}  // namespace

BoundedRead ReadBoundedFile(const std::string& path, std::size_t limit) {
    using Status = BoundedRead::Status;
    struct stat info {};
    if (path.empty() || ::stat(path.c_str(), &info) != 0) {
        const int error = path.empty() ? ENOENT : errno;
        return error == ENOENT || error == ENOTDIR ? Failed(Status::Missing)
                                                   : Failed(Status::Unreadable, error);
    }
    if (const Status kind = KindOf(info, limit); kind != Status::Read) {
        return Failed(kind);
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        return Failed(errno == ENOENT ? Status::Missing : Status::Unreadable, errno);
    }
    BoundedRead read = Failed(Status::Read);
    if (::fstat(fd, &info) != 0) {
        read = Failed(Status::Unreadable, errno);
    } else if (const Status kind = KindOf(info, limit); kind != Status::Read) {
        read = Failed(kind);
    }
    // One byte past the bound tells a file that grew since it was looked at.
    std::string bytes(limit + 1, '\0');
    std::size_t filled = 0;
    while (read.status == Status::Read && filled < bytes.size()) {
        const ssize_t got = ::read(fd, bytes.data() + filled, bytes.size() - filled);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            read = Failed(Status::Unreadable, errno);
        } else if (got == 0) {
            break;
        }
        filled += got > 0 ? static_cast<std::size_t>(got) : 0;
    }
    ::close(fd);
    if (read.status == Status::Read && filled > limit) {
        read = Failed(Status::TooLarge);
    }
    if (read.status == Status::Read) {
        bytes.resize(filled);
        read.bytes = std::move(bytes);
    }
    return read;
}

}  // namespace platform
