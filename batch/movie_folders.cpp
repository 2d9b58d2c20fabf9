// Finding the movies of folder arguments.
#include "batch/movie_folders.h"

#include <QCoreApplication>
#include <algorithm>
#include <array>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "images/output_folder.h"
#include "source/demuxer.h"

namespace fs = std::filesystem;

namespace {

// The extensions of movies as cameras, phones, recorders and downloads name them.
constexpr std::array<std::string_view, 27> kMovieExtensions = {
    "3g2",  "3gp",  "264",  "265", "asf",  "avi", "dv",  "f4v",  "flv",
    "h264", "h265", "hevc", "m2t", "m2ts", "m2v", "m4v", "mkv",  "mov",
    "mp4",  "mpeg", "mpg",  "mts", "mxf",  "ogv", "ts",  "webm", "wmv"};

bool HasMovieExtension(const fs::path& path) {
    std::string extension = path.extension().string();
    if (extension.size() < 2) {
        return false;
    }
    extension.erase(0, 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return std::find(kMovieExtensions.begin(), kMovieExtensions.end(), extension) !=
           kMovieExtensions.end();
}

bool IsHidden(const fs::path& path) {
    const std::string name = path.filename().string();
    return !name.empty() && name.front() == '.';
}

std::string Translated(const char* text, const std::string& folder) {
    return QCoreApplication::translate("batch", text)
        .arg(QString::fromStdString(folder))
        .toStdString();
}

// The movies of one folder argument, sorted; false when the folder could not be read.
bool MoviesOfFolder(const fs::path& root, bool recursive, std::vector<fs::path>& found,
                    std::error_code& error) {
    std::vector<fs::path> files;
    fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, error);
    if (error) {
        return false;
    }
    for (const fs::recursive_directory_iterator end; it != end; it.increment(error)) {
        if (error) {
            return false;
        }
        const fs::directory_entry& entry = *it;
        std::error_code ignored;
        if (IsHidden(entry.path())) {
            if (entry.is_directory(ignored)) {
                it.disable_recursion_pending();
            }
            continue;
        }
        if (entry.is_symlink(ignored) && entry.is_directory(ignored)) {
            continue;  // never followed: a link may lead back up and round
        }
        if (entry.is_directory(ignored)) {
            if (!recursive) {
                it.disable_recursion_pending();
            }
            continue;
        }
        if (entry.is_regular_file(ignored)) {
            files.push_back(entry.path());
        }
    }
    // Component by component, so that "a/z.mp4" and "a.b/c.mp4" keep one order everywhere.
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        if (IsMovieFile(file.string())) {
            found.push_back(file);
        }
    }
    return true;
}

}  // namespace

bool IsMovieFile(const std::string& path) {
    if (HasMovieExtension(path)) {
        return true;
    }
    Demuxer demuxer;
    return demuxer.Open(path, nullptr, nullptr) == Demuxer::Result::Opened;
}

MovieArguments FindMovies(const std::vector<std::string>& arguments, bool recursive) {
    MovieArguments result;
    for (const std::string& argument : arguments) {
        std::error_code error;
        if (!fs::is_directory(argument, error)) {
            result.movies.push_back({argument, "", ""});
            continue;
        }
        std::vector<fs::path> found;
        if (!MoviesOfFolder(argument, recursive, found, error)) {
            result.problems.push_back(
                QCoreApplication::translate("batch", "フォルダを読めません: %1 (%2)")
                    .arg(QString::fromStdString(argument),
                         QString::fromLocal8Bit(error.message().c_str()))
                    .toStdString());
            continue;
        }
        if (found.empty()) {
            result.problems.push_back(
                recursive
                    ? Translated(QT_TRANSLATE_NOOP(
                                     "batch", "フォルダとその下のフォルダに動画がありません: %1"),
                                 argument)
                    : Translated(QT_TRANSLATE_NOOP(
                                     "batch",
                                     "フォルダに動画がありません (下のフォルダは --recursive): %1"),
                                 argument));
            continue;
        }
        for (const fs::path& movie : found) {
            std::string relative = movie.parent_path()
                                       .lexically_normal()
                                       .lexically_relative(fs::path(argument).lexically_normal())
                                       .string();
            while (!relative.empty() && relative.back() == '/') {
                relative.pop_back();
            }
            if (relative == ".") {
                relative.clear();
            }
            result.movies.push_back({movie.string(), argument, relative});
        }
    }
    return result;
}

std::string OutputFolderOf(const MovieInput& input, const std::optional<std::string>& out) {
    if (!out) {
        return ProposeOutputFolder(input.movie);
    }
    if (input.relativeFolder.empty()) {
        return *out;
    }
    return (fs::path(*out) / input.relativeFolder).string();
}
