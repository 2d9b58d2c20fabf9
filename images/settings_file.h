// The settings file: its first line is the image extension.
#pragma once

#include <string>

inline constexpr const char* kSettingsFileName = "settings.ini";
inline constexpr const char* kDefaultImageExtension = "jpg";

// The first line of the file, byte for byte (a line end of CR LF or LF is not part of it);
// "jpg" when the file is missing or cannot be read. An empty first line gives "".
std::string ReadImageExtension(const std::string& settingsPath);
