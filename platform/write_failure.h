// A file, folder or image that could not be written, and why, as one type for every layer: made
// here from the system's error number, or by the image code for what fails before any file is
// touched. The words a user reads are made by the program's top layers.
#pragma once

#include <string>

namespace platform {

enum class WriteProblem {
    // From the file system's error number.
    NoSpace,         // the disk or the user's quota is full
    NoPermission,    // writing there is not allowed
    ReadOnly,        // a read-only file system
    NoFolder,        // the folder is missing
    NotAFolder,      // a part of the path is a file
    FolderInTheWay,  // a folder has the file's name
    NameTooLong,     // the name is longer than the file system takes
    InputOutput,     // the device failed
    Other,           // any other error number
    // Found before any file is touched.
    NoName,     // no file name could be made (an image kind holding a '/')
    NoFrame,    // there was no frame to write
    NoEncoder,  // no encoder for the image kind, or the encoder refused the frame
};

struct WriteFailure {
    std::string path;  // what could not be written; empty when no name could be made
    WriteProblem problem = WriteProblem::Other;
    int errorNumber = 0;  // the system's error number; 0 for the problems found before it

    friend bool operator==(const WriteFailure&, const WriteFailure&) = default;
};

// The problem that an error number (not 0) stands for.
WriteProblem WriteProblemOf(int errorNumber);

// The failure to write `path` with an error number (not 0).
WriteFailure WriteFailureOf(std::string path, int errorNumber);

}  // namespace platform
