// Output folder proposal and preparation.
#include "images/output_folder.h"

#include <algorithm>
#include <cctype>

#include "images/image_files.h"
#include "platform/file_ops.h"

std::string ProposeOutputFolder(const std::string& moviePath) {
    const std::size_t nameStart =
        moviePath.rfind('/') == std::string::npos ? 0 : moviePath.rfind('/') + 1;
    const std::size_t dot = moviePath.rfind('.');
    // A dot that opens the name (".hidden") starts no extension.
    const bool hasExtension = dot != std::string::npos && dot > nameStart;
    return moviePath.substr(0, hasExtension ? dot : moviePath.size()) + "_images";
}

PreparedFolder PrepareOutputFolder(const std::string& folder) {
    if (platform::PathExists(folder)) {
        return {platform::IsDirectory(folder) ? FolderState::Existing : FolderState::NotAFolder,
                std::nullopt};
    }
    if (std::optional<platform::WriteFailure> failure = platform::MakeOneFolderLevel(folder)) {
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
