// Image naming, listing and writing.
#include "images/image_files.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <exception>

#include <opencv2/imgproc.hpp>

#include "images/colour_tags.h"
#include "images/jpeg_file.h"
#include "images/png_file.h"
#include "images/tiff_file.h"
#include "images/webp_file.h"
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

// The encoder of the format, given the picture at its written size and depth.
std::optional<std::vector<uchar>> EncodeAs(ImageFormat format, const cv::Mat& picture,
                                           int quality) {
    switch (format) {
        case ImageFormat::Jpeg:
            return EncodeJpeg(picture, quality);
        case ImageFormat::Png:
            return EncodePng(picture);
        case ImageFormat::Webp:
            return EncodeWebp(picture, quality);
        case ImageFormat::Tiff:
            return EncodeTiff(picture);
    }
    return std::nullopt;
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
    const std::optional<ImageFormat> format = ImageFormatOfPath(path);
    if (!format) {
        return WriteFailure{path, WriteProblem::NoEncoder, 0};
    }
    const int quality = IsUsableQuality(encoding.quality) ? encoding.quality : kDefaultImageQuality;
    try {
        const cv::Size size = ScaledSize(frame.size(), encoding.size);
        cv::Mat scaled;
        if (size != frame.size()) {
            // Area averaging where the image shrinks, which keeps fine detail from aliasing.
            cv::resize(frame, scaled, size, 0, 0,
                       size.area() < frame.size().area() ? cv::INTER_AREA : cv::INTER_CUBIC);
        }
        const cv::Mat& picture = scaled.empty() ? frame : scaled;
        // A picture of 16 bits a channel is written so where the format keeps them (PNG, TIFF),
        // and rounded to 8 bits for the others.
        cv::Mat shallow;
        if (picture.depth() == CV_16U && !KeepsSixteenBits(*format)) {
            picture.convertTo(shallow, CV_8U, 1.0 / 257.0);
        }
        if (std::optional<std::vector<uchar>> bytes =
                EncodeAs(*format, shallow.empty() ? picture : shallow, quality)) {
            TagAsSrgb(path.substr(path.rfind('.')), *bytes);
            return std::move(*bytes);
        }
    } catch (const std::exception&) {
        // A picture the scaling or the encoder could not take (out of memory among others).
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
