// Files written whole or not at all, and the reasons a file operation failed, in the program's
// language.
#pragma once

#include <cstddef>
#include <string>

namespace platform {

// Writes `size` bytes to `path`, whole or not at all: under a temporary name in the same folder,
// then renamed onto `path`. A file of that name is replaced; so is a symbolic link, whose target
// is never written. On failure nothing is left behind, `path` is as it was, and the result is the
// error number (0 on success).
int WriteFileWhole(const std::string& path, const void* data, std::size_t size);

// A short text that tells a user why a file could not be read or written, for an error number.
std::string FileErrorText(int error);

}  // namespace platform
