// The output folder: the one proposed when a movie is opened, and its preparation before images
// go into it, shared by the dialog and the batch: made when missing, and the earlier images it
// holds found and, on request, deleted.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/write_failure.h"

// The movie path less its extension (the part of the file name from its last dot on), followed
// by "_images": clip.mp4 gives clip_images, clip.ts clip_images, noext noext_images. Movies
// that differ in more than their extension never share a folder.
std::string ProposeOutputFolder(const std::string& moviePath);

enum class FolderState {
    Created,     // it was missing, and its last level has been made
    Existing,    // it was there already
    NotAFolder,  // a file (or anything else that is no folder) has its name
    NotMade,     // it is missing and could not be made
};

struct PreparedFolder {
    FolderState state = FolderState::Existing;
    // NotMade: why, as the system said it.
    std::optional<platform::WriteFailure> failure;

    bool Ready() const { return state == FolderState::Created || state == FolderState::Existing; }
};

// Which levels of a missing folder are made: the window makes the last one (the folder it
// proposes lies in the movie's), the command line all it needs.
enum class FolderLevels { Last, All };

// Makes the folder ready for images: an existing folder is taken as it is; a missing one is made.
// An empty path names no folder and is not made.
PreparedFolder PrepareOutputFolder(const std::string& folder,
                                   FolderLevels levels = FolderLevels::Last);

// The images that a folder holds before a run writes into it.
struct EarlierImageFiles {
    // The files of the folder's own level whose names end in ".jpg", ".JPG", ".png" or ".PNG",
    // or in "." + the run's extension, as folder + "/" + name.
    std::vector<std::string> paths;
    // How many of each kind: the extension after the last dot, in lower case.
    std::map<std::string, int> countByKind;

    bool Empty() const { return paths.empty(); }
};

// The earlier images of `folder` for a run that writes images of `extension` (without its dot):
// that kind counts too, as its images would be replaced. Nothing for a missing folder.
EarlierImageFiles FindEarlierImages(const std::string& folder, const std::string& extension);

// Deletes the earlier images, files only; returns how many could not be deleted. A file that
// cannot be deleted is passed over: a new image of its name replaces it if it can.
int DeleteEarlierImages(const EarlierImageFiles& images);

// Moves the earlier images into the desktop's trash, from where the user can put them back.
// The failures, one for each image left where it was.
std::vector<platform::WriteFailure> TrashEarlierImages(const EarlierImageFiles& images);
