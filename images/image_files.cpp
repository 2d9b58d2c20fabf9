// Image naming, listing and writing.
#include "images/image_files.h"

#include <array>
#include <cstdio>
#include <exception>

#include <opencv2/imgcodecs.hpp>

#include "platform/file_ops.h"
#include "platform/utf8_text.h"
#include "platform/whole_file.h"

using platform::WriteFailure;
using platform::WriteProblem;

namespace {

constexpr std::array<const char*, 4> kImageEndings = {".jpg", ".JPG", ".png", ".PNG"};

bool EndsWith(const std::string& name, const std::string& ending) {
    return name.size() >= ending.size() &&
           name.compare(name.size() - ending.size(), ending.size(), ending) == 0;
}

bool IsImageName(const std::string& name, const std::string& alsoExtension) {
    for (const char* imageEnding : kImageEndings) {
        if (EndsWith(name, imageEnding)) {
            return true;
        }
    }
    return !alsoExtension.empty() && EndsWith(name, "." + alsoExtension);
}

}  // namespace

int ListImageFiles(std::string folder, std::vector<std::string>& list, const std::string& exclusion,
                   const std::string& alsoExtension) {
    // An empty folder names no folder; "/" is not what was meant.
    if (folder.empty()) {
        return static_cast<int>(list.size());
    }
    if (folder.back() != '/') {
        folder += '/';
    }
    for (const platform::FolderEntry& entry : platform::ListFolder(folder)) {
        if (!exclusion.empty() && entry.name.find(exclusion) != std::string::npos) {
            continue;
        }
        if (!entry.isDirectory && IsImageName(entry.name, alsoExtension)) {
            list.push_back(folder + entry.name);
        }
    }
    return static_cast<int>(list.size());
}

std::string SplitMovieName(const std::string& moviePath) {
    const std::size_t slash = moviePath.rfind('/');
    const std::string name = slash == std::string::npos ? moviePath : moviePath.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string FitNamePart(const std::string& namePart, const std::string& suffix) {
    if (namePart.size() + suffix.size() <= kMaxFileNameBytes) {
        return namePart;
    }
    std::size_t keep = suffix.size() < kMaxFileNameBytes ? kMaxFileNameBytes - suffix.size() : 0;
    // Never cut inside a UTF-8 character: back up to the start of the one that would be split.
    while (keep > 0 && platform::IsContinuationByte(namePart[keep])) {
        --keep;
    }
    return namePart.substr(0, keep);
}

std::string MakeImagePath(const std::string& folder, const std::string& namePart, int index,
                          const std::string& extension) {
    if (extension.find('/') != std::string::npos) {
        return {};
    }
    char digits[16];
    std::snprintf(digits, sizeof digits, "%06d", index);
    const std::string suffix = std::string("_") + digits + "." + extension;
    return folder + FitNamePart(namePart, suffix) + suffix;
}

EncodedImage EncodeImage(const std::string& path, const cv::Mat& frame) {
    if (path.empty()) {
        return WriteFailure{path, WriteProblem::NoName, 0};
    }
    if (frame.empty()) {
        return WriteFailure{path, WriteProblem::NoFrame, 0};
    }
    const std::size_t slash = path.rfind('/');
    const std::size_t dot = path.rfind('.');
    const std::string extension =
        dot == std::string::npos || (slash != std::string::npos && dot < slash) ? ""
                                                                                : path.substr(dot);
    std::vector<uchar> bytes;
    try {
        if (cv::imencode(extension, frame, bytes, {cv::IMWRITE_JPEG_QUALITY, 100})) {
            return bytes;
        }
    } catch (const std::exception&) {
        // No encoder for the extension, or the encoder refused the frame.
    }
    return WriteFailure{path, WriteProblem::NoEncoder, 0};
}

std::optional<WriteFailure> StoreImage(const std::string& path, const std::vector<uchar>& bytes) {
    return platform::WriteFileWhole(path, bytes.data(), bytes.size());
}

std::optional<WriteFailure> WriteImage(const std::string& path, const cv::Mat& frame) {
    EncodedImage encoded = EncodeImage(path, frame);
    if (const WriteFailure* failure = std::get_if<WriteFailure>(&encoded)) {
        return *failure;
    }
    return StoreImage(path, std::get<std::vector<uchar>>(encoded));
}
