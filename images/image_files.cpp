// Image naming, listing and writing.
#include "images/image_files.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <exception>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "images/colour_tags.h"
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

namespace {

bool IsPngExtension(const std::string& extension) {
    return extension.size() == 4 && std::tolower(static_cast<unsigned char>(extension[1])) == 'p' &&
           std::tolower(static_cast<unsigned char>(extension[2])) == 'n' &&
           std::tolower(static_cast<unsigned char>(extension[3])) == 'g';
}

}  // namespace

EncodedImage EncodeImage(const std::string& path, const cv::Mat& frame,
                         const ImageEncoding& encoding) {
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
    const int quality = IsUsableQuality(encoding.quality) ? encoding.quality : kDefaultImageQuality;
    // The WebP encoder reads only the first parameter, and above 100 it does not lose anything:
    // its best quality is lossless, as PNG's always is. The others pass over the JPEG quality.
    const bool webp =
        std::equal(extension.begin(), extension.end(), ".webp", ".webp" + 5,
                   [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
    const std::vector<int> parameters =
        webp ? std::vector<int>{cv::IMWRITE_WEBP_QUALITY,
                                quality == kMaxImageQuality ? kMaxImageQuality + 1 : quality}
             : std::vector<int>{cv::IMWRITE_JPEG_QUALITY, quality};
    std::vector<uchar> bytes;
    try {
        const cv::Size size = ScaledSize(frame.size(), encoding.size);
        cv::Mat scaled;
        if (size != frame.size()) {
            // Area averaging where the image shrinks, which keeps fine detail from aliasing.
            cv::resize(frame, scaled, size, 0, 0,
                       size.area() < frame.size().area() ? cv::INTER_AREA : cv::INTER_CUBIC);
        }
        const cv::Mat& picture = scaled.empty() ? frame : scaled;
        // A picture of 16 bits a channel is written so where the format keeps them (PNG), and
        // rounded to 8 bits for the others.
        cv::Mat shallow;
        if (picture.depth() == CV_16U && !IsPngExtension(extension)) {
            picture.convertTo(shallow, CV_8U, 1.0 / 257.0);
        }
        if (cv::imencode(extension, shallow.empty() ? picture : shallow, bytes, parameters)) {
            TagAsSrgb(extension, bytes);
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

std::optional<WriteFailure> WriteImage(const std::string& path, const cv::Mat& frame,
                                       const ImageEncoding& encoding, const StillTags& tags) {
    EncodedImage encoded = EncodeImage(path, frame, encoding);
    if (const WriteFailure* failure = std::get_if<WriteFailure>(&encoded)) {
        return *failure;
    }
    std::vector<uchar>& bytes = std::get<std::vector<uchar>>(encoded);
    if (std::optional<WriteFailure> failure = AddStillTags(path, bytes, tags)) {
        return failure;
    }
    return StoreImage(path, bytes);
}
