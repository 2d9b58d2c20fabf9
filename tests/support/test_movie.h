// Test movies whose every frame carries its own index as large black and white blocks, and
// the reader that recovers the index from a frame, an image file or a grabbed widget.
#pragma once

#include <filesystem>
#include <string>

#include <QImage>
#include <opencv2/core.hpp>

namespace testing_support {

struct MovieRecipe {
    int frames = 30;
    int width = 320;
    int height = 240;
    double fps = 30.0;
    std::string fourcc = "MJPG";  // "MJPG" in .avi, "mp4v" in .mp4
    std::string extension = ".avi";
};

// The frame that carries `index` (0 … 65535).
cv::Mat MakeIndexedFrame(int index, int width, int height);

// Paints `index` into the middle of each block of `frame` (8-bit, three channels), leaving the
// rest of the picture as it is: ReadFrameIndex reads it back from a picture that shows more.
void MarkIndex(cv::Mat& frame, int index);

// Writes a movie of recipe.frames indexed frames; returns its path (folder/name + extension).
std::filesystem::path WriteIndexedMovie(const std::filesystem::path& folder,
                                        const std::string& name, const MovieRecipe& recipe);

// A damaged movie, "damaged.avi" in the folder: 200 indexed MJPEG frames of 160 × 120 with 8192
// bytes zeroed at a fifth of the file, so that some frames in that stretch do not decode.
std::filesystem::path WriteZeroedIndexedMovie(const std::filesystem::path& folder);

// The index a frame carries, or -1 when its blocks do not read as an index.
int ReadFrameIndex(const cv::Mat& frame);
int ReadImageFileIndex(const std::filesystem::path& path);
// The index shown in an area of a grabbed widget image.
int ReadImageIndex(const QImage& image, const QRect& area);

}  // namespace testing_support
