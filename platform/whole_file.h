// Files written whole or not at all.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "platform/write_failure.h"

namespace platform {

// Writes `size` bytes to `path`, whole or not at all: under a temporary name in the same folder,
// then renamed onto `path`. A file of that name is replaced; so is a symbolic link, whose target
// is never written. On failure nothing is left behind, `path` is as it was, and the result says
// why; nothing on success.
std::optional<WriteFailure> WriteFileWhole(const std::string& path, const void* data,
                                           std::size_t size);

}  // namespace platform
