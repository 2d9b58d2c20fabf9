// Reading and writing the file of the remembered choices without trusting what it is.
#include "app/remembered_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QStandardPaths>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/bounded_file.h"
#include "platform/whole_file.h"
#include "texts/write_problem_text.h"

namespace {

// The file a link leads to, so that a link into the user's own collection of configuration files
// stays a link; the path itself where it is no link or leads nowhere yet.
std::string LinkTarget(const std::string& path) {
    char target[PATH_MAX];
    return ::realpath(path.c_str(), target) != nullptr ? std::string(target) : path;
}

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// A file whose every write permission is taken away was made read-only on purpose, which holds
// for a process that may write it all the same (root's).
bool WriteForbidden(const std::string& file) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) {
        return false;
    }
    return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(file.c_str(), W_OK) != 0;
}

// The nearest folder on the way to `path` that is there: the one where writing it starts.
std::string NearestFolder(std::string path) {
    std::error_code error;
    do {
        path = FolderOf(path);
    } while (path != "/" && path != "." && !std::filesystem::is_directory(path, error));
    return path;
}

}  // namespace

std::string RememberedFilePath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation).toStdString() +
           "/Stillpick/stillpick.ini";
}

RememberedFile ReadRememberedFile(std::string& bytes) {
    using Status = platform::BoundedRead::Status;
    RememberedFile file;
    file.path = RememberedFilePath();
    platform::BoundedRead read = platform::ReadBoundedFile(file.path, kMaxRememberedBytes);
    bytes = std::move(read.bytes);
    switch (read.status) {
        case Status::Read:
        case Status::Missing:
            break;
        case Status::NotRegularFile:
            file.problem = RememberedFile::Problem::NotRegularFile;
            return file;
        case Status::TooLarge:
            file.problem = RememberedFile::Problem::TooLarge;
            return file;
        case Status::Unreadable:
            file.problem = RememberedFile::Problem::Unreadable;
            file.error = read.error;
            return file;
    }
    // Written under a temporary name beside the file's target, then renamed onto it.
    const std::string target = LinkTarget(file.path);
    const bool there = read.status == Status::Read;
    const std::string folder = there ? FolderOf(target) : NearestFolder(target);
    if ((there && WriteForbidden(target)) || ::access(folder.c_str(), W_OK) != 0) {
        file.problem = RememberedFile::Problem::ReadOnly;
    }
    return file;
}

RememberedFile WriteRememberedFile(const RememberedFile& known, const std::string& bytes) {
    RememberedFile file = known;
    if (!known.Writable()) {
        return file;
    }
    const std::string target = LinkTarget(file.path);
    std::error_code made;
    std::filesystem::create_directories(FolderOf(target), made);
    file.failure = platform::WriteFileWhole(target, bytes.data(), bytes.size());
    if (file.failure) {
        file.problem = RememberedFile::Problem::NotSaved;
        file.failure->path = file.path;
    }
    return file;
}

std::string RememberedFileText(const RememberedFile& file) {
    using Problem = RememberedFile::Problem;
    const QString path = QString::fromStdString(file.path);
    const auto reason = [&] { return QString::fromLocal8Bit(std::strerror(file.error)); };
    QString text;
    switch (file.problem) {
        case Problem::None:
            return "";
        case Problem::NotRegularFile:
            text = QCoreApplication::translate(
                       "app",
                       "前回の設定を保存するファイルが通常のファイルではありません: %1\n"
                       "設定は読み込まず、保存もしません")
                       .arg(path);
            break;
        case Problem::TooLarge:
            text = QCoreApplication::translate(
                       "app",
                       "前回の設定を保存するファイルが大きすぎます (%2 MB を超えています): %1\n"
                       "設定は読み込まず、保存もしません")
                       .arg(path)
                       .arg(kMaxRememberedBytes >> 20);
            break;
        case Problem::Unreadable:
            text = QCoreApplication::translate("app",
                                               "前回の設定を読み込めません: %1 (%2)\n"
                                               "ファイルはそのままにし、設定は保存しません")
                       .arg(path, reason());
            break;
        case Problem::ReadOnly:
            text = QCoreApplication::translate("app",
                                               "前回の設定を保存するファイルに書き込めません: %1\n"
                                               "今回変えた設定は次回に引き継がれません")
                       .arg(path);
            break;
        case Problem::NotSaved:
            text = QCoreApplication::translate("app", "設定を保存できませんでした: %1 (%2)")
                       .arg(path, file.failure
                                      ? QString::fromStdString(WriteProblemText(*file.failure, ""))
                                      : reason());
            break;
    }
    return text.toStdString();
}
