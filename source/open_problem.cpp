// The file checks made before a movie is opened.
#include "source/open_problem.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

OpenProblem CheckMovieFile(const std::string& path) {
    if (path.empty()) {
        return OpenProblem::Missing;
    }
    // The kind is asked first, without opening: opening a named pipe for reading waits for a
    // writer, and opening a device may have effects of its own.
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return errno == EACCES ? OpenProblem::NoPermission : OpenProblem::Missing;
    }
    if (S_ISDIR(info.st_mode)) {
        return OpenProblem::Folder;
    }
    if (!S_ISREG(info.st_mode)) {
        return OpenProblem::NotRegularFile;
    }
    // Non-blocking, should the name have become a pipe since it was looked at.
    const int file = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (file < 0) {
        return errno == EACCES || errno == EPERM ? OpenProblem::NoPermission : OpenProblem::Missing;
    }
    const bool regular = ::fstat(file, &info) == 0 && S_ISREG(info.st_mode);
    ::close(file);
    return regular ? OpenProblem::None : OpenProblem::NotRegularFile;
}
