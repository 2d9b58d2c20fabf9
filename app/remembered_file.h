// The file that keeps the window's choices from one start to the next
// ($XDG_CONFIG_HOME/Stillpick/stillpick.ini), read and written as a user may have left it: only a
// regular file or a link to one, bounded in size, never waited on. What it cannot give or take is
// told once, in the window, with its path.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "platform/write_failure.h"

// Far more than the choices take (a few hundred bytes); a larger file is not ours to read.
inline constexpr std::size_t kMaxRememberedBytes = 1 << 20;

struct RememberedFile {
    enum class Problem {
        None,            // read, or not there yet; the choices made now will be kept in it
        NotRegularFile,  // a folder, a named pipe, a device: neither read nor replaced
        TooLarge,        // more than kMaxRememberedBytes: neither read nor replaced
        Unreadable,      // cannot be read (`error`): not replaced, as what it holds is not known
        ReadOnly,        // read, but made read-only or not writable: the choices made now are lost
        NotSaved,        // writing it failed (`failure`)
    };
    std::string path;
    Problem problem = Problem::None;
    int error = 0;
    std::optional<platform::WriteFailure> failure;

    // The choices it holds may be used.
    bool Read() const { return problem == Problem::None || problem == Problem::ReadOnly; }
    // Replacing it loses nothing the user kept there, and the user has not forbidden it.
    bool Writable() const { return problem == Problem::None; }
};

// The file's path: in $XDG_CONFIG_HOME (else ~/.config), folder Stillpick, where Qt's settings of
// this application are kept.
std::string RememberedFilePath();

// Reads the file into `bytes` (empty when it is not there or cannot be read) and says what it is.
RememberedFile ReadRememberedFile(std::string& bytes);

// Replaces the file by `bytes`, whole or not at all (a link's target, not the link), making its
// folder when missing. Nothing is written where `known`, the file as read, is not Writable().
RememberedFile WriteRememberedFile(const RememberedFile& known, const std::string& bytes);

// What the window tells of the file: empty with Problem::None.
std::string RememberedFileText(const RememberedFile& file);
