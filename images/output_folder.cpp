// Output folder proposal and preparation.
#include "images/output_folder.h"

#include <algorithm>
#include <cctype>

#include "images/image_files.h"
#include "platform/file_ops.h"
#include "platform/utf8_text.h"

std::string ProposeOutputFolder(const std::string& moviePath) {
    std::size_t end = moviePath.size();
    for (int removed = 0; removed < 4 && end > 0; ++removed) {
        --end;
        while (end > 0 && platform::IsContinuationByte(moviePath[end])) {
            --end;
        }
    }
    return moviePath.substr(0, end) + "_images";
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
