// Test movies that the indexed movies' writer cannot make: chosen timestamps (variable frame rate,
// a late start), B-frames, long or short keyframe distance and rotation metadata. They are encoded
// by the ffmpeg command; every frame carries its index as the frames of test_movie.h do.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <opencv2/core.hpp>

namespace testing_support {

struct CraftedMovieRecipe {
    int width = 160;  // the upright picture, as a player shows it
    int height = 120;
    // Presentation time of each frame in seconds, rising; its size is the number of frames.
    std::vector<double> times;
    std::string encoder = "libx264";  // an ffmpeg encoder: libx264, libx265, libaom-av1, ...
    std::string pixelFormat;          // empty: 8-bit 4:2:0 (full range for mjpeg)
    std::string extension = ".mp4";   // the container
    int bFrames = -1;                 // B-frames between reference frames; -1: the encoder's own
    int keyframeInterval = 0;         // 0: the encoder's own
    // Every group of pictures closed (no picture refers to one before its keyframe); false: the
    // encoder's own choice (open groups for libx265).
    bool closedGroups = false;
    int rotation = 0;           // display rotation a player applies: 0, 90, 180 or 270
    double startSeconds = 0.0;  // added to every timestamp of the written movie
    // The encoder's time base; a coarse one rounds frames onto the same timestamp.
    std::string timeBase = "1/90000";
    // The upright picture of frame i (8-bit, blue-green-red, width × height); empty: the indexed
    // frame of test_movie.h.
    std::function<cv::Mat(int)> picture;
    // An ffmpeg filter applied on the way into the encoder ("boxblur=4:enable=..."), n counting
    // the frames from 0; empty: none.
    std::string filter;
};

// `count` frames of one of ffmpeg's test sources ("testsrc2", "mandelbrot", "life", ...) at
// width × height, with the filter `filter` after it when not empty ("noise=alls=20:allf=t").
std::vector<cv::Mat> FfmpegSourceFrames(const std::string& source, int count, int width, int height,
                                        const std::string& filter);

// Times of `frames` frames at a constant rate.
std::vector<double> ConstantRateTimes(int frames, double fps);
// Times that follow each (frames, fps) piece in turn: {{50, 30}, {50, 15}, {50, 30}}.
std::vector<double> PiecewiseRateTimes(const std::vector<std::pair<int, double>>& pieces);

// The frames an interval in seconds keeps by the movie's clock, the rule taken literally: for each
// t = times[first] + k × seconds up to times[last], the last frame at or before t, each once.
std::vector<int> FramesOnScreenAt(const std::vector<double>& times, int first, int last,
                                  double seconds);

// One frame as ffprobe reports it: its presentation time in seconds and whether it is a keyframe.
struct ProbedFrame {
    double seconds = 0.0;
    bool keyframe = false;
};
// Every frame of the movie's first video stream in presentation order, as ffprobe decodes it;
// empty when ffprobe fails.
std::vector<ProbedFrame> ProbeFrames(const std::filesystem::path& movie);

// True when the ffmpeg command is there and has `encoder`.
bool HasFfmpegEncoder(const std::string& encoder);

// Writes the movie and returns its path (folder/name + extension); throws when ffmpeg fails.
std::filesystem::path WriteCraftedMovie(const std::filesystem::path& folder,
                                        const std::string& name, const CraftedMovieRecipe& recipe);

// The first frame as the ffmpeg command decodes it (turned upright as a player does), written
// to `image`; false when ffmpeg fails.
bool DecodeFirstFrameWithFfmpeg(const std::filesystem::path& movie,
                                const std::filesystem::path& image);

// Writes `milliseconds` into the duration of a Matroska file's segment information (an 8-byte
// float, in milliseconds at the usual time scale): the movie then states another length, and
// another frame count, than its frames have. False when the file has no such field up front.
bool OverwriteMatroskaDuration(const std::filesystem::path& movie, double milliseconds);

// The picture as stored, so that turning it by `rotation` (0, 90, 180 or 270) clockwise shows
// `upright`.
cv::Mat StoredPicture(const cv::Mat& upright, int rotation);

}  // namespace testing_support
