#include "platform/trash.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStorageInfo>
#include <cerrno>
#include <vector>

namespace platform {
namespace {

QString FromUtf8(const std::string& path) {
    return QString::fromUtf8(path.data(), qsizetype(path.size()));
}

// A trash folder that exists, or that can be made because its parent is a writable folder, on
// the same file system as the files to be moved (a move never copies).
bool Usable(const QString& trash, const QStorageInfo& filesStorage) {
    const QFileInfo info(trash);
    const QString existing = info.exists() ? trash : info.absolutePath();
    const QFileInfo there(existing);
    return there.isDir() && !there.isSymLink() && there.isWritable() &&
           QStorageInfo(existing) == filesStorage;
}

}  // namespace

std::optional<std::string> TrashFor(const std::string& folder) {
    const QStorageInfo storage(FromUtf8(folder));
    if (!storage.isValid()) {
        return std::nullopt;
    }
    std::vector<QString> candidates;
    if (storage != QStorageInfo(QDir::home())) {
        const QString top = storage.rootPath() == "/" ? QString() : storage.rootPath();
        const QString shared = top + "/.Trash";
        struct stat status {};
        // The shared trash counts only as the administrator set it up: a folder, not a link,
        // with the sticky bit.
        if (::lstat(QFile::encodeName(shared).constData(), &status) == 0 &&
            S_ISDIR(status.st_mode) && (status.st_mode & S_ISVTX) != 0) {
            candidates.push_back(shared + "/" + QString::number(::getuid()));
        }
        candidates.push_back(top + "/.Trash-" + QString::number(::getuid()));
    }
    candidates.push_back(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                         "/Trash");
    for (const QString& trash : candidates) {
        if (Usable(trash, storage)) {
            return trash.toStdString();
        }
    }
    return std::nullopt;
}

std::optional<WriteFailure> MoveToTrash(const std::string& path) {
    errno = 0;
    if (QFile::moveToTrash(FromUtf8(path))) {
        return std::nullopt;
    }
    // Qt keeps the reason to itself; the error number of its last system call is the best
    // account of it, and a move between file systems is what fails when none is left.
    return WriteFailureOf(path, errno != 0 ? errno : EXDEV);
}

}  // namespace platform
