// Error numbers sorted into write problems.
#include "platform/write_failure.h"

#include <cerrno>

namespace platform {

WriteProblem WriteProblemOf(int errorNumber) {
    switch (errorNumber) {
        case ENOSPC:
        case EDQUOT:
            return WriteProblem::NoSpace;
        case EACCES:
        case EPERM:
            return WriteProblem::NoPermission;
        case EROFS:
            return WriteProblem::ReadOnly;
        case ENOENT:
            return WriteProblem::NoFolder;
        case ENOTDIR:
            return WriteProblem::NotAFolder;
        case EISDIR:
            return WriteProblem::FolderInTheWay;
        case ENAMETOOLONG:
            return WriteProblem::NameTooLong;
        case EIO:
            return WriteProblem::InputOutput;
        default:
            return WriteProblem::Other;
    }
}

WriteFailure WriteFailureOf(std::string path, int errorNumber) {
    return WriteFailure{std::move(path), WriteProblemOf(errorNumber), errorNumber};
}

}  // namespace platform
