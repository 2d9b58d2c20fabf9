// The image choices beyond the name: the format, the quality of the lossy formats and the size
// at which the images are written.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <opencv2/core.hpp>

#include "source/picture_conversion.h"

enum class ImageFormat { Jpeg, Png, Webp, Tiff };

// The extension (without its dot) that names and chooses the format.
const char* ExtensionOf(ImageFormat format);
// The format of an extension as the choices name it ("jpg", "png", "webp", "tif", and "tiff"
// too); nothing for others.
std::optional<ImageFormat> FormatOfExtension(const std::string& extension);
// Whether this build writes the format: every one is built in.
bool CanWriteFormat(ImageFormat format);
// The formats that can be written, in the order the choices offer them.
std::vector<ImageFormat> WritableFormats();
// The format that an image path's extension names, in any case: "jpg", "jpeg" or "jpe", "png",
// "webp", "tif" or "tiff"; nothing for other extensions and a path without one.
std::optional<ImageFormat> ImageFormatOfPath(const std::string& path);
// Whether an image of the path's extension can be written.
bool HaveImageWriterFor(const std::string& path);
// Whether the format keeps 16 bits a channel (PNG and TIFF); the others are written with 8.
bool KeepsSixteenBits(ImageFormat format);

// The quality of JPEG and WebP images, 1 to 100 (WebP at 100 is lossless); other formats have
// none.
inline constexpr int kDefaultImageQuality = 100;
inline constexpr int kMinImageQuality = 1;
inline constexpr int kMaxImageQuality = 100;
// The longest side an image may be given (WebP's own limit, and far beyond any movie's frame).
inline constexpr int kMaxImageSide = 16383;

struct ImageSize {
    enum class Mode {
        AsStored,   // the frame as decoded, at its display shape
        Half,       // half the width and half the height
        FitWithin,  // made smaller, keeping its shape, until it fits width × height
        Width,      // the given width, the height keeping the shape (see `enlarge`)
    };
    Mode mode = Mode::AsStored;
    int width = 0;   // FitWithin and Width
    int height = 0;  // FitWithin
    // Width: a frame narrower than the width is enlarged to it; without, it keeps its size.
    bool enlarge = false;

    friend bool operator==(const ImageSize&, const ImageSize&) = default;
};

// What the images are told of where and when their frames were taken, as far as the movie says:
// nothing; the capture time and the camera; or those and the place.
enum class MetadataChoice { None, Time, All };
// The choice as the command line names it ("none", "time", "all"), and back.
std::optional<MetadataChoice> MetadataChoiceOfName(const std::string& name);
const char* NameOf(MetadataChoice choice);

// How the frames are encoded: the size they are brought to and the quality, how the movie's
// frames are made pictures for them (HDR's tone mapping, 16 bits where PNG keeps them), and what
// they are told of where and when their frames were taken.
struct ImageEncoding {
    int quality = kDefaultImageQuality;
    ImageSize size;
    PictureOptions picture;
    MetadataChoice metadata = MetadataChoice::All;

    friend bool operator==(const ImageEncoding&, const ImageEncoding&) = default;
};

// Whether the values can be used: a quality from 1 to 100, sides from 1 to kMaxImageSide where
// the mode takes them.
bool IsUsableQuality(int quality);
bool IsUsableSize(const ImageSize& size);

// The size of the image written from a frame of `frame` pixels; never smaller than 1 × 1. A
// frame that fits within already keeps its size.
cv::Size ScaledSize(cv::Size frame, const ImageSize& size);
