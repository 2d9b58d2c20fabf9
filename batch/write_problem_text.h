// Why a file or an image could not be written, in the words the user reads: shared by the batch's
// messages and the window's message boxes.
#pragma once

#include <string>

#include "platform/write_failure.h"

// A short text for the failure: "ディスクに空きがありません" and the like. `extension` is the
// image kind the run writes (without its dot), named when no image name could be made of it.
std::string WriteProblemText(const platform::WriteFailure& failure, const std::string& extension);
