// Reading the image extension from the settings file.
#include "images/settings_file.h"

#include <sys/stat.h>
#include <cstdio>

std::string ReadImageExtension(const std::string& settingsPath) {
    struct stat info {};
    if (::stat(settingsPath.c_str(), &info) != 0 || S_ISDIR(info.st_mode)) {
        return kDefaultImageExtension;
    }
    std::FILE* file = std::fopen(settingsPath.c_str(), "rb");
    if (file == nullptr) {
        return kDefaultImageExtension;
    }
    std::string line;
    bool endedByLineFeed = false;
    for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) {
        if (c == '\n') {
            endedByLineFeed = true;
            break;
        }
        line.push_back(static_cast<char>(c));
    }
    const bool readFailed = std::ferror(file) != 0;
    std::fclose(file);
    if (readFailed) {
        return kDefaultImageExtension;
    }
    // A line ended by CR LF is the same line as one ended by LF alone.
    if (endedByLineFeed && !line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    return line;
}
