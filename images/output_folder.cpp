// Output folder proposal and preparation.
#include "images/output_folder.h"

#include <algorithm>
#include <cctype>

#include "images/image_files.h"
#include "platform/file_ops.h"
#include "platform/trash.h"

std::string ProposeOutputFolder(const std::string& moviePath) {
    const std::size_t nameStart =
        moviePath.rfind('/') == std::string::npos ? 0 : moviePath.rfind('/') + 1;
    const std::size_t dot = moviePath.rfind('.');
    // A dot that opens the name (".hidden") starts no extension.
    const bool hasExtension = dot != std::string::npos && dot > nameStart;
    return moviePath.substr(0, hasExtension ? dot : moviePath.size()) + "_images";
}

PreparedFolder PrepareOutputFolder(const std::string& folder, FolderLevels levels) {
    if (platform::PathExists(folder)) {
        return {platform::IsDirectory(folder) ? FolderState::Existing : FolderState::NotAFolder,
                std::nullopt};
    }
    if (std::optional<platform::WriteFailure> failure =
            levels == FolderLevels::All ? platform::MakeFolderLevels(folder)
                                        : platform::MakeOneFolderLevel(folder)) {
        return {FolderState::NotMade, std::move(failure)};
    }
    return {FolderState::Created, std::nullopt};
}

EarlierImageFiles FindEarlierImages(const std::string& folder, const std::string& extension) {
    EarlierImageFiles images;
    ListImageFiles(folder, images.paths, "", extension);
    for (const std::string& path : images.paths) {
        std::string kind = path.substr(path.rfind('.') + 1);
        std::transform(kind.begin(), kind.end(), kind.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        ++images.countByKind[kind];
    }
    return images;
}

int DeleteEarlierImages(const EarlierImageFiles& images) {
    int failures = 0;
    for (const std::string& path : images.paths) {
        if (!platform::DeleteFilePath(path)) {
            ++failures;
        }
    }
    return failures;
}

std::vector<platform::WriteFailure> TrashEarlierImages(const EarlierImageFiles& images) {
    std::vector<platform::WriteFailure> failures;
    for (const std::string& path : images.paths) {
        if (std::optional<platform::WriteFailure> failure = platform::MoveToTrash(path)) {
            failures.push_back(std::move(*failure));
        }
    }
    return failures;
}
