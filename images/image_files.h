// Image files: their names in the output folder, the listing of earlier images and the write.
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <opencv2/core.hpp>

#include "images/image_choices.h"
#include "images/still_tags.h"
#include "platform/write_failure.h"

// The longest file name (in bytes) that the file system takes.
inline constexpr std::size_t kMaxFileNameBytes = 255;

// Appends to `list` the files of one folder level whose names end in ".jpg", ".JPG", ".png" or
// ".PNG" (exactly these spellings), or in "." + `alsoExtension` when that is not empty, as
// folder + "/" + name, in the order the file system gives them. Folders are passed over, and so
// are names containing `exclusion` when it is not empty. Returns the length of the list afterwards.
int ListImageFiles(std::string folder, std::vector<std::string>& list, const std::string& exclusion,
                   const std::string& alsoExtension = "");

// The movie file's name without its folder and without its last extension: the text after the
// last '/' and before the last dot that follows it. "/m/clip.final.mp4" gives "clip.final".
std::string SplitMovieName(const std::string& moviePath);

// `namePart` shortened, at a character boundary, so that namePart + suffix fits in one file
// name of the file system. Unchanged when it fits already.
std::string FitNamePart(const std::string& namePart, const std::string& suffix);

// The path of the image of frame `index`: folder (ending in '/') followed by the name formatted
// "%s_%06d.%s" from the name part, the index and the extension (without its dot). Empty when the
// extension holds a '/': such a name would lead out of the folder, and WriteImage refuses an
// empty path.
std::string MakeImagePath(const std::string& folder, const std::string& namePart, int index,
                          const std::string& extension);

// Writes the frame to the path, brought to the encoding's size and, as JPEG or WebP, at its
// quality (100 by default; WebP at 100 is lossless), the format following the extension, whole or
// not at all: encoded in memory, written under a temporary name in the same folder and renamed onto
// the path, which replaces a file or a symbolic link of that name (a link's target is never
// written), carrying `tags` (see AddStillTags). When nothing was written, why: an empty path
// (NoName), an empty frame (NoFrame), no encoder for the extension (NoEncoder), or the file
// system's refusal.
std::optional<platform::WriteFailure> WriteImage(const std::string& path, const cv::Mat& frame,
                                                 const ImageEncoding& encoding = {},
                                                 const StillTags& tags = {});

// WriteImage in its two halves, so that frames can be encoded side by side and stored in order.
// The encoding: the frame as the bytes of an image file in the format of the path's extension,
// or why it cannot be.
using EncodedImage = std::variant<std::vector<uchar>, platform::WriteFailure>;
EncodedImage EncodeImage(const std::string& path, const cv::Mat& frame,
                         const ImageEncoding& encoding = {});
// The storing: the bytes written at the path whole, or nothing at all.
std::optional<platform::WriteFailure> StoreImage(const std::string& path,
                                                 const std::vector<uchar>& bytes);
