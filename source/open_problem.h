// Why a movie file does not open, and the checks made on the file before any reader touches it.
// The texts a user reads for each reason are made above, by OpenProblemText in batch/.
#pragma once

#include <string>

enum class OpenProblem {
    None,             // opened
    Missing,          // no file by that name
    Folder,           // the name is a folder's
    NotRegularFile,   // a named pipe, a device or a socket: reading one could wait forever
    NoPermission,     // the file may not be read
    NotAMovie,        // no reader recognises the file as a movie (a still image included)
    NoVideo,          // a movie container without a picture stream that can be decoded
    OtherFiles,       // a playlist or a format that reads further files named inside it
    TooLarge,         // a picture larger than any movie's
    DolbyVisionOnly,  // Dolby Vision profile 5: colours of Dolby's own, not converted
};

// Checks that `path` names a regular file (symbolic links are followed) that may be read.
// Nothing but this check opens the file, and it never waits on a pipe or a device.
OpenProblem CheckMovieFile(const std::string& path);
