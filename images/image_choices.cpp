// The image formats, qualities and sizes.
#include "images/image_choices.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace {

// In the order the choices offer them.
constexpr ImageFormat kFormats[] = {ImageFormat::Jpeg, ImageFormat::Png, ImageFormat::Webp,
                                    ImageFormat::Tiff};

bool IsUsableSide(int side) {
    return side >= 1 && side <= kMaxImageSide;
}

int Scaled(int side, double factor) {
    return std::clamp(static_cast<int>(std::lround(side * factor)), 1, kMaxImageSide);
}

}  // namespace

const char* ExtensionOf(ImageFormat format) {
    switch (format) {
        case ImageFormat::Png:
            return "png";
        case ImageFormat::Webp:
            return "webp";
        case ImageFormat::Tiff:
            return "tif";
        case ImageFormat::Jpeg:
            break;
    }
    return "jpg";
}

std::optional<ImageFormat> FormatOfExtension(const std::string& extension) {
    if (extension == "tiff") {
        return ImageFormat::Tiff;
    }
    for (const ImageFormat format : kFormats) {
        if (extension == ExtensionOf(format)) {
            return format;
        }
    }
    return std::nullopt;
}

std::optional<ImageFormat> ImageFormatOfPath(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
        return std::nullopt;
    }
    std::string extension = path.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension == "jpeg" || extension == "jpe") {
        return ImageFormat::Jpeg;
    }
    return FormatOfExtension(extension);
}

bool HaveImageWriterFor(const std::string& path) {
    return ImageFormatOfPath(path).has_value();
}

bool CanWriteFormat(ImageFormat) {
    return true;
}

bool KeepsSixteenBits(ImageFormat format) {
    return format == ImageFormat::Png || format == ImageFormat::Tiff;
}

std::vector<ImageFormat> WritableFormats() {
    std::vector<ImageFormat> formats;
    for (const ImageFormat format : kFormats) {
        if (CanWriteFormat(format)) {
            formats.push_back(format);
        }
    }
    return formats;
}

bool IsUsableQuality(int quality) {
    return quality >= kMinImageQuality && quality <= kMaxImageQuality;
}

bool IsUsableSize(const ImageSize& size) {
    switch (size.mode) {
        case ImageSize::Mode::AsStored:
        case ImageSize::Mode::Half:
            return true;
        case ImageSize::Mode::FitWithin:
            return IsUsableSide(size.width) && IsUsableSide(size.height);
        case ImageSize::Mode::Width:
            return IsUsableSide(size.width);
    }
    return false;
}

cv::Size ScaledSize(cv::Size frame, const ImageSize& size) {
    if (frame.width <= 0 || frame.height <= 0 || !IsUsableSize(size)) {
        return frame;
    }
    switch (size.mode) {
        case ImageSize::Mode::AsStored:
            return frame;
        case ImageSize::Mode::Half:
            return {Scaled(frame.width, 0.5), Scaled(frame.height, 0.5)};
        case ImageSize::Mode::FitWithin: {
            if (frame.width <= size.width && frame.height <= size.height) {
                return frame;
            }
            const double factor = std::min(static_cast<double>(size.width) / frame.width,
                                           static_cast<double>(size.height) / frame.height);
            // Rounding may pass a side by one: the box is a limit.
            return {std::min(Scaled(frame.width, factor), size.width),
                    std::min(Scaled(frame.height, factor), size.height)};
        }
        case ImageSize::Mode::Width:
            if (frame.width <= size.width && !size.enlarge) {
                return frame;
            }
            return {size.width,
                    Scaled(frame.height, static_cast<double>(size.width) / frame.width)};
    }
    return frame;
}

std::optional<MetadataChoice> MetadataChoiceOfName(const std::string& name) {
    for (const MetadataChoice choice :
         {MetadataChoice::None, MetadataChoice::Time, MetadataChoice::All}) {
        if (name == NameOf(choice)) {
            return choice;
        }
    }
    return std::nullopt;
}

const char* NameOf(MetadataChoice choice) {
    switch (choice) {
        case MetadataChoice::None:
            return "none";
        case MetadataChoice::Time:
            return "time";
        case MetadataChoice::All:
            break;
    }
    return "all";
}
