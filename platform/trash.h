// The desktop's trash, the one file managers show: where files of a folder go when they are moved
// there instead of deleted, so that the user can put them back.
#pragma once

#include <optional>
#include <string>

#include "platform/write_failure.h"

namespace platform {

// The trash folder that files of `folder` are moved into, as the freedesktop trash rules have
// it: for a folder outside the home's file system, its file system's own ($top/.Trash/$uid, or
// $top/.Trash-$uid); else, or when that cannot be had, the home trash ($XDG_DATA_HOME/Trash),
// which is made with the folders above it when missing, as in a fresh home. Empty when none of
// them is on the folder's file system and usable, since a move there fails.
std::optional<std::string> TrashFor(const std::string& folder);

// Moves one file into the trash, with the note ("<name>.trashinfo": its original path,
// URL-escaped, and the time) that lets a file manager put it back; the trash and its folders are
// made where missing.
std::optional<WriteFailure> MoveToTrash(const std::string& path);

}  // namespace platform
