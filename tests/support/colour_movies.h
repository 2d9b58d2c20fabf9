// Test movies of flat colour patches of known values, encoded by the ffmpeg command with a chosen
// matrix, range, depth and transfer, tagged or not; and the patches measured back from a picture.
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include <opencv2/core.hpp>

namespace testing_support {

// The 16 patches in a 4 × 4 grid, red-green-blue: 75 % bars, pure primaries, white, grey, black
// and a few mixed colours.
inline constexpr int kPatchCount = 16;
const std::array<cv::Vec3b, kPatchCount>& PatchColours();
// The patches' picture, blue-green-red, width × height.
cv::Mat PatchPicture(int width, int height);
// The mean of each patch's middle (half its width and height) in a picture of any size, as
// red-green-blue in 8-bit code values (16-bit pictures divided by 257).
std::vector<cv::Vec3d> MeasurePatches(const cv::Mat& picture);
// The largest difference of any channel of any patch between two measurements.
double LargestPatchError(const std::vector<cv::Vec3d>& measured,
                         const std::vector<cv::Vec3d>& expected);
// The patches as they went in.
std::vector<cv::Vec3d> PatchesWentIn();

struct ColourMovieRecipe {
    std::string matrix = "bt709";  // bt601, bt709 or bt2020
    bool fullRange = false;
    int bits = 8;                     // 8 or 10
    bool tagged = true;               // matrix, primaries and transfer stated in the stream
    std::string light;                // empty: SDR; "pq" or "hlg": HDR with SDR's white at 100 nits
    std::string encoder = "libx264";  // libx264, libx265, libvpx-vp9
    std::string extension = ".mkv";
    int width = 160;
    int height = 96;
    int frames = 2;
    // A picture to encode in place of the patches (blue-green-red, 8 or 16 bits); empty: them.
    cv::Mat picture;
};

// Writes the movie (folder/name + extension); throws when ffmpeg fails.
std::filesystem::path WriteColourMovie(const std::filesystem::path& folder, const std::string& name,
                                       const ColourMovieRecipe& recipe);

// The ffmpeg command's own decoding of the first frame through `filter` (ffmpeg's -vf syntax;
// empty: none) into a PNG of `pixelFormat` (rgb24, rgb48be); empty picture when ffmpeg fails.
cv::Mat DecodeFirstFrameThrough(const std::filesystem::path& movie, const std::string& filter,
                                const std::string& pixelFormat);

// Gives the HEVC track of an MP4 file written by ffmpeg (the movie's box after its data) a
// Dolby Vision configuration of profile 5, as a profile 5 stream's file states it; false when
// the file is not laid out so.
bool TagDolbyVisionProfile5(const std::filesystem::path& movie);

}  // namespace testing_support
