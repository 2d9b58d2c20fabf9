// File operations over POSIX calls; folder opening through the desktop services.
#include "platform/file_ops.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <QDesktopServices>
#include <QString>
#include <QUrl>

namespace platform {

bool PathExists(const std::string& path) {
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0;
}

bool IsDirectory(const std::string& path) {
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::optional<WriteFailure> MakeOneFolderLevel(const std::string& path) {
    if (path.empty()) {
        return WriteFailureOf(path, ENOENT);
    }
    if (::mkdir(path.c_str(), 0777) != 0) {
        return WriteFailureOf(path, errno);
    }
    return std::nullopt;
}

std::optional<WriteFailure> MakeFolderLevels(const std::string& path) {
    if (path.empty()) {
        return WriteFailureOf(path, ENOENT);
    }
    // Each level from the top: one that is there already is passed over.
    for (std::size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
        const std::string level = path.substr(0, end);
        if (!level.empty() && level.back() != '/' && ::mkdir(level.c_str(), 0777) != 0 &&
            !(errno == EEXIST && IsDirectory(level))) {
            return WriteFailureOf(level, errno == EEXIST ? ENOTDIR : errno);
        }
        if (end == std::string::npos) {
            return std::nullopt;
        }
    }
}

std::vector<FolderEntry> ListFolder(const std::string& folder) {
    std::vector<FolderEntry> entries;
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) {
        return entries;
    }
    std::string base = folder;
    if (base.empty() || base.back() != '/') {
        base += '/';
    }
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") {
            continue;
        }
        bool isDirectory = entry->d_type == DT_DIR;
        if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) {
            isDirectory = IsDirectory(base + name);
        }
        entries.push_back({name, isDirectory});
    }
    ::closedir(dir);
    return entries;
}

bool DeleteFilePath(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || S_ISDIR(info.st_mode)) {
        return false;
    }
    return ::unlink(path.c_str()) == 0;
}

FolderOpening OpenFolderInFileManager(const std::string& folder) {
    if (!IsDirectory(folder)) {
        return FolderOpening::NotAFolder;
    }
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(folder)))
               ? FolderOpening::Opened
               : FolderOpening::NoFileManager;
}

}  // namespace platform
