// File operations on UTF-8 paths with '/' as the separator.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/write_failure.h"

namespace platform {

// True for an existing file or folder.
bool PathExists(const std::string& path);
bool IsDirectory(const std::string& path);

// Creates the last level of the path only. Nothing on success, else why it could not be made.
std::optional<WriteFailure> MakeOneFolderLevel(const std::string& path);
// Makes the folder with every missing level above it, as `mkdir -p` does; the failure names the
// level that could not be made.
std::optional<WriteFailure> MakeFolderLevels(const std::string& path);

struct FolderEntry {
    std::string name;  // without the folder
    bool isDirectory = false;
};

// The entries of one folder level, in the order the file system returns them, without "." and
// "..". Empty when the folder cannot be read.
std::vector<FolderEntry> ListFolder(const std::string& folder);

// Deletes one file (never a folder); true on success.
bool DeleteFilePath(const std::string& path);

enum class FolderOpening {
    Opened,
    NotAFolder,     // missing, or a file: not opened
    NoFileManager,  // the desktop has no program that shows folders, or it would not start
};

// Shows a folder in the desktop's file manager. A path that is not an existing folder is not
// opened: opening a folder is the job, launching a file is not.
FolderOpening OpenFolderInFileManager(const std::string& folder);

}  // namespace platform
