// Why a movie file does not open, the message text for each reason, and the checks made on the
// file before any reader touches it.
#pragma once

#include <string>

enum class OpenProblem {
    None,            // opened
    Missing,         // no file by that name
    Folder,          // the name is a folder's
    NotRegularFile,  // a named pipe, a device or a socket: reading one could wait forever
    NoPermission,    // the file may not be read
    NotAMovie,       // no reader recognises the file as a movie (a still image included)
    NoVideo,         // a movie container without a picture stream that can be decoded
    OtherFiles,      // a playlist or a format that reads further files named inside it
    TooLarge,        // a picture larger than any movie's
};

// The reason as shown after the file's name in a message; empty for OpenProblem::None.
const char* OpenProblemText(OpenProblem problem);

// Checks that `path` names a regular file (symbolic links are followed) that may be read.
// Nothing but this check opens the file, and it never waits on a pipe or a device.
OpenProblem CheckMovieFile(const std::string& path);
