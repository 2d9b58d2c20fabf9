// Moving files into the freedesktop trash ourselves: Qt's own move writes the original path
// unescaped and, where the home trash cannot be made, moves the file into the working folder.
#include "platform/trash.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QDateTime>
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

// A trash and the top folder its notes' paths are relative to (empty for the home trash, whose
// notes hold absolute paths).
struct TrashPlace {
    QString trash;
    QString top;
};

// The nearest folder at or above `path` that exists.
QString ExistingAncestor(QString path) {
    while (!QFileInfo::exists(path) && path != QStringLiteral("/") && !path.isEmpty()) {
        path = QFileInfo(path).absolutePath();
    }
    return path;
}

// A trash folder that exists, or that can be made because the nearest folder above it that
// exists is a writable folder, on the same file system as the files to be moved (a move never
// copies).
bool Usable(const QString& trash, const QStorageInfo& filesStorage) {
    const QString existing = ExistingAncestor(trash);
    const QFileInfo there(existing);
    return there.isDir() && !there.isSymLink() && there.isWritable() &&
           QStorageInfo(existing) == filesStorage;
}

std::optional<TrashPlace> PlaceFor(const QString& folder) {
    const QStorageInfo storage(ExistingAncestor(folder));
    if (!storage.isValid()) {
        return std::nullopt;
    }
    std::vector<TrashPlace> candidates;
    if (storage != QStorageInfo(QDir::home())) {
        const QString top = storage.rootPath() == "/" ? QString() : storage.rootPath();
        const QString shared = top + "/.Trash";
        struct stat status {};
        // The shared trash counts only as the administrator set it up: a folder, not a link,
        // with the sticky bit.
        if (::lstat(QFile::encodeName(shared).constData(), &status) == 0 &&
            S_ISDIR(status.st_mode) && (status.st_mode & S_ISVTX) != 0) {
            candidates.push_back({shared + "/" + QString::number(::getuid()), storage.rootPath()});
        }
        candidates.push_back({top + "/.Trash-" + QString::number(::getuid()), storage.rootPath()});
    }
    candidates.push_back(
        {QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Trash", {}});
    for (const TrashPlace& place : candidates) {
        if (Usable(place.trash, storage)) {
            return place;
        }
    }
    return std::nullopt;
}

// Makes a folder and the missing ones above it, each readable by the user alone as the rules for
// the user's data folders and the trash ask. 0, or the error number.
int MakeFolders(const QString& path) {
    const QByteArray encoded = QFile::encodeName(path);
    struct stat status {};
    if (::stat(encoded.constData(), &status) == 0) {
        return S_ISDIR(status.st_mode) ? 0 : ENOTDIR;
    }
    const QString parent = QFileInfo(path).absolutePath();
    if (parent != path) {
        if (const int error = MakeFolders(parent)) {
            return error;
        }
    }
    if (::mkdir(encoded.constData(), 0700) != 0 && errno != EEXIST) {
        return errno;
    }
    return 0;
}

// The name a file takes in the trash: its own, or with a number before its extension when the
// trash holds one of that name already.
QString TrashName(const QFileInfo& file, int attempt) {
    if (attempt == 1) {
        return file.fileName();
    }
    const QString suffix = file.suffix();
    const QString stem = suffix.isEmpty() ? file.fileName() : file.completeBaseName();
    return stem + QStringLiteral(".%1").arg(attempt) +
           (suffix.isEmpty() ? QString() : QStringLiteral(".") + suffix);
}

}  // namespace

std::optional<std::string> TrashFor(const std::string& folder) {
    const std::optional<TrashPlace> place = PlaceFor(FromUtf8(folder));
    return place ? std::optional(place->trash.toStdString()) : std::nullopt;
}

std::optional<WriteFailure> MoveToTrash(const std::string& path) {
    const QFileInfo file(FromUtf8(path));
    const std::optional<TrashPlace> place = PlaceFor(file.absolutePath());
    if (!place) {
        // No trash on the file's file system: only a copy could take it there.
        return WriteFailureOf(path, EXDEV);
    }
    const QString files = place->trash + QStringLiteral("/files");
    const QString info = place->trash + QStringLiteral("/info");
    if (const int error = MakeFolders(files) ?: MakeFolders(info)) {
        return WriteFailureOf(path, error);
    }
    // The original path as the note keeps it: relative to the top of its file system in that
    // file system's trash, URL-escaped byte by byte.
    QString original = file.absoluteFilePath();
    if (!place->top.isEmpty() && place->top != QStringLiteral("/")) {
        original = QDir(place->top).relativeFilePath(original);
    }
    const QByteArray note =
        "[Trash Info]\nPath=" + QFile::encodeName(original).toPercentEncoding("/") +
        "\nDeletionDate=" +
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddThh:mm:ss")).toUtf8() +
        "\n";
    for (int attempt = 1; attempt < 10000; ++attempt) {
        const QString name = TrashName(file, attempt);
        const QByteArray notePath = QFile::encodeName(info + "/" + name + ".trashinfo");
        const QByteArray target = QFile::encodeName(files + "/" + name);
        struct stat status {};
        if (::lstat(target.constData(), &status) == 0) {
            continue;
        }
        // The note, made only where none is, claims the name.
        const int fd = ::open(notePath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST) {
                continue;
            }
            return WriteFailureOf(path, errno);
        }
        const bool written = ::write(fd, note.constData(), static_cast<size_t>(note.size())) ==
                             static_cast<ssize_t>(note.size());
        const int writeError = written ? 0 : (errno != 0 ? errno : EIO);
        ::close(fd);
        if (writeError == 0 && ::rename(path.c_str(), target.constData()) == 0) {
            return std::nullopt;
        }
        const int error = writeError != 0 ? writeError : errno;
        ::unlink(notePath.constData());
        return WriteFailureOf(path, error);
    }
    return WriteFailureOf(path, EEXIST);
}

}  // namespace platform
