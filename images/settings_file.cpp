// Reading the image extension from the settings file.
#include "images/settings_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>

namespace {

bool IsWhiteSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

bool IsExtension(const std::string& text) {
    return !text.empty() && text.size() <= kMaxExtensionLength &&
           std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
           });
}

// The first line of `bytes`, without its white space at either end. A carriage return ends it
// too, as in files from old Macintosh editors, so that no line end is ever part of it.
std::string TrimmedFirstLine(std::string_view bytes) {
    std::string_view line = bytes.substr(0, bytes.find_first_of("\r\n"));
    while (!line.empty() && IsWhiteSpace(line.front())) {
        line.remove_prefix(1);
    }
    while (!line.empty() && IsWhiteSpace(line.back())) {
        line.remove_suffix(1);
    }
    return std::string(line);
}

}  // namespace

std::string SettingsFilePath() {
    std::array<char, 4096> folder{};
    if (::getcwd(folder.data(), folder.size()) == nullptr) {
        return kSettingsFileName;
    }
    const std::string path = folder.data();
    return path + (path.ends_with('/') ? "" : "/") + kSettingsFileName;
}

ImageExtensionSetting ReadImageExtension(const std::string& settingsPath) {
    using Problem = ImageExtensionSetting::Problem;
    ImageExtensionSetting setting;
    struct stat info {};
    if (::stat(settingsPath.c_str(), &info) != 0) {
        // No settings file is the usual case, not a problem.
        if (errno != ENOENT && errno != ENOTDIR) {
            setting.problem = Problem::Unreadable;
        }
        return setting;
    }
    if (!S_ISREG(info.st_mode)) {
        setting.problem = Problem::NotRegularFile;
        return setting;
    }
    // Non-blocking, and checked again once open: the name may have been swapped for a pipe.
    const int fd = ::open(settingsPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        setting.problem = Problem::Unreadable;
        return setting;
    }
    std::array<char, kMaxSettingsBytes> buffer{};
    std::size_t filled = 0;
    bool failed = ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode);
    while (!failed && filled < buffer.size()) {
        const ssize_t got = ::read(fd, buffer.data() + filled, buffer.size() - filled);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            failed = got < 0;
            break;
        }
        filled += static_cast<std::size_t>(got);
    }
    ::close(fd);
    if (failed) {
        setting.problem = Problem::Unreadable;
        return setting;
    }
    std::string line = TrimmedFirstLine(std::string_view(buffer.data(), filled));
    if (!IsExtension(line)) {
        setting.problem = Problem::NotAnExtension;
        setting.firstLine = std::move(line);
        return setting;
    }
    setting.extension = std::move(line);
    return setting;
}
