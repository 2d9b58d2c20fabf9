// Reading a small file that a user may have replaced by anything: only a regular file (or a link
// to one), only up to a bound, never waiting on a named pipe or a device.
#pragma once

#include <cstddef>
#include <string>

namespace platform {

struct BoundedRead {
    enum class Status {
        Read,            // `bytes` holds the whole file
        Missing,         // no file by that name (nor a folder on the way)
        NotRegularFile,  // a folder, a named pipe, a device or a socket: never read
        TooLarge,        // more than the bound: not read at all
        Unreadable,      // there, but opening or reading it failed (`error`)
    };
    Status status = Status::Missing;
    std::string bytes;
    int error = 0;  // the system's error number with Unreadable
};

// Reads the whole file at `path` when it is a regular file of at most `limit` bytes. The kind is
// asked before opening and again of the file opened (without blocking), so that a name swapped for
// a pipe in between is never waited on.
BoundedRead ReadBoundedFile(const std::string& path, std::size_t limit);

}  // namespace platform
