// Why a file or an image could not be written, in the words the user reads: shared by the batch's
// messages and the window's message boxes.
#pragma once

#include <string>

#include "images/output_folder.h"
#include "platform/write_failure.h"

// A short text for the failure: "ディスクに空きがありません" and the like. `extension` is the
// image kind the run writes (without its dot), named when no image name could be made of it.
std::string WriteProblemText(const platform::WriteFailure& failure, const std::string& extension);

// Why a folder is not ready for images: the system's reason it could not be made, or that a file
// (or anything else that is no folder) has its name.
std::string FolderProblemText(const std::string& folder, const PreparedFolder& prepared);
