// The settings file: its first line is the image extension.
#pragma once

#include <string>

inline constexpr const char* kSettingsFileName = "settings.ini";
inline constexpr const char* kDefaultImageExtension = "jpg";
// More than any image format's extension needs; only this much of the file is read.
inline constexpr std::size_t kMaxSettingsBytes = 256;
inline constexpr std::size_t kMaxExtensionLength = 8;

// What the settings file gave. The extension is always usable: the default where the file
// gave none that is.
struct ImageExtensionSetting {
    enum class Problem {
        None,            // read, or no settings file at all (then the default)
        NotRegularFile,  // a folder, a named pipe, a device: never read
        Unreadable,      // the file exists but cannot be read
        NotAnExtension,  // its first line is not a short name of letters and digits
    };
    std::string extension = kDefaultImageExtension;
    Problem problem = Problem::None;
    std::string firstLine;  // with NotAnExtension: the line as read, trimmed
};

// The settings file of the working directory, as an absolute path (so that messages say which
// file they mean); kSettingsFileName alone when the working directory cannot be told.
std::string SettingsFilePath();

// Reads at most kMaxSettingsBytes of a regular file (symbolic links are followed, never
// waiting on a pipe or a device). The first line, trimmed of white space, is the extension when
// it is 1 to kMaxExtensionLength ASCII letters and digits.
ImageExtensionSetting ReadImageExtension(const std::string& settingsPath);
