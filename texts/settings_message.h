// What the user is told about a settings file whose image extension cannot be used: the same
// words in the window and on the command line.
#pragma once

#include <string>

#include "images/settings_file.h"

// The message for `setting` read from `path`, ending with the kind of image that will be written
// instead (`written`); empty when there is nothing to tell.
std::string SettingsProblemText(const ImageExtensionSetting& setting, const std::string& path,
                                const std::string& written = kDefaultImageExtension);
