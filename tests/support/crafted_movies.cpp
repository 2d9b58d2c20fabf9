// Frames written as BMP files, listed with their durations for ffmpeg's concat reader, and encoded
// with the timestamps passed through unchanged.
#include "tests/support/crafted_movies.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <unistd.h>

#include <opencv2/core.hpp>

#include "tests/support/test_images.h"
#include "tests/support/test_movie.h"

namespace testing_support {

namespace {

std::string Quoted(const std::filesystem::path& path) {
    return "'" + path.string() + "'";
}

int Run(const std::string& command) {
    return std::system(command.c_str());
}

}  // namespace

cv::Mat StoredPicture(const cv::Mat& upright, int rotation) {
    cv::Mat stored;
    switch (rotation) {
        case 90:
            cv::rotate(upright, stored, cv::ROTATE_90_COUNTERCLOCKWISE);
            return stored;
        case 180:
            cv::rotate(upright, stored, cv::ROTATE_180);
            return stored;
        case 270:
            cv::rotate(upright, stored, cv::ROTATE_90_CLOCKWISE);
            return stored;
        default:
            return upright;
    }
}

std::vector<double> ConstantRateTimes(int frames, double fps) {
    std::vector<double> times;
    for (int i = 0; i < frames; ++i) {
        times.push_back(i / fps);
    }
    return times;
}

std::vector<double> PiecewiseRateTimes(const std::vector<std::pair<int, double>>& pieces) {
    std::vector<double> times;
    double time = 0.0;
    for (const auto& [frames, fps] : pieces) {
        for (int i = 0; i < frames; ++i) {
            times.push_back(time);
            time += 1.0 / fps;
        }
    }
    return times;
}

std::vector<int> FramesOnScreenAt(const std::vector<double>& times, int first, int last,
                                  double seconds) {
    std::vector<int> frames;
    for (int k = 0;; ++k) {
        const double t = times[static_cast<size_t>(first)] + k * seconds;
        if (t > times[static_cast<size_t>(last)] + 1e-6) {
            break;
        }
        int frame = first;
        while (frame < last && times[static_cast<size_t>(frame + 1)] <= t + 1e-6) {
            ++frame;
        }
        if (frames.empty() || frames.back() != frame) {
            frames.push_back(frame);
        }
    }
    return frames;
}

std::vector<cv::Mat> FfmpegSourceFrames(const std::string& source, int count, int width, int height,
                                        const std::string& filter) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        ("stillpick_source_" + std::to_string(::getpid()) + "_" + source);
    std::filesystem::create_directories(folder);
    std::ostringstream command;
    command << "ffmpeg -nostdin -hide_banner -loglevel error -y -f lavfi -i "
            << Quoted(source + (source.find('=') == std::string::npos ? "=" : ":") +
                      "size=" + std::to_string(width) + "x" + std::to_string(height) + ":rate=30")
            << " -frames:v " << count;
    if (!filter.empty()) {
        command << " -vf " << Quoted(filter);
    }
    command << " " << Quoted(folder / "f%05d.bmp");
    std::vector<cv::Mat> frames;
    if (Run(command.str()) == 0) {
        for (int i = 1; i <= count; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "f%05d.bmp", i);
            frames.push_back(DecodeImageFile(folder / name));
        }
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    if (static_cast<int>(frames.size()) != count) {
        throw std::runtime_error("ffmpeg could not make frames of " + source);
    }
    return frames;
}

std::vector<ProbedFrame> ProbeFrames(const std::filesystem::path& movie) {
    std::vector<ProbedFrame> frames;
    const std::string command =
        "ffprobe -v error -select_streams v:0 -show_entries frame=key_frame,pts_time "
        "-of compact=p=0:nk=1 " +
        Quoted(movie);
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return frames;
    }
    char line[256];
    while (std::fgets(line, sizeof line, pipe) != nullptr) {
        int key = 0;
        double seconds = 0.0;
        // Lines of side data and the like hold other fields.
        if (std::sscanf(line, "%d|%lf", &key, &seconds) == 2) {
            frames.push_back({seconds, key == 1});
        }
    }
    if (::pclose(pipe) != 0) {
        frames.clear();
    }
    std::sort(frames.begin(), frames.end(),
              [](const ProbedFrame& a, const ProbedFrame& b) { return a.seconds < b.seconds; });
    return frames;
}

bool HasFfmpegEncoder(const std::string& encoder) {
    FILE* pipe = ::popen("ffmpeg -hide_banner -encoders 2>/dev/null", "r");
    if (pipe == nullptr) {
        return false;
    }
    std::string listing;
    char buffer[4096];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        listing.append(buffer, got);
    }
    ::pclose(pipe);
    return listing.find(" " + encoder + " ") != std::string::npos;
}

std::filesystem::path WriteCraftedMovie(const std::filesystem::path& folder,
                                        const std::string& name, const CraftedMovieRecipe& recipe) {
    if (recipe.times.empty()) {
        throw std::invalid_argument("a crafted movie needs frame times");
    }
    const std::filesystem::path frames = folder / (name + "_frames");
    std::filesystem::create_directories(frames);
    const std::filesystem::path list = frames / "list.txt";
    // The reader keeps each image's times in ticks of one over its frame rate.
    const std::string ticks = recipe.timeBase.substr(recipe.timeBase.find('/') + 1);
    {
        std::ofstream out(list);
        out << "ffconcat version 1.0\n";
        out.precision(17);
        for (size_t i = 0; i < recipe.times.size(); ++i) {
            const std::filesystem::path image = frames / ("f" + std::to_string(i) + ".bmp");
            const cv::Mat upright =
                recipe.picture ? recipe.picture(static_cast<int>(i))
                               : MakeIndexedFrame(static_cast<int>(i), recipe.width, recipe.height);
            if (!WriteTestImage(image, StoredPicture(upright, recipe.rotation))) {
                throw std::runtime_error("cannot write " + image.string());
            }
            // The last frame lasts as long as the one before it.
            const double next =
                i + 1 < recipe.times.size()
                    ? recipe.times[i + 1]
                    : recipe.times[i] +
                          (i > 0 ? recipe.times[i] - recipe.times[i - 1] : 1.0 / 30.0);
            out << "file " << Quoted(image.filename()) << "\noption framerate " << ticks
                << "\nduration " << next - recipe.times[i] << "\n";
        }
        // The reader keeps the last duration only when the last file is named once more.
        out << "file " << Quoted("f" + std::to_string(recipe.times.size() - 1) + ".bmp")
            << "\noption framerate " << ticks << "\n";
    }
    const std::filesystem::path movie = folder / (name + recipe.extension);
    std::ostringstream command;
    command << "ffmpeg -nostdin -hide_banner -loglevel error -y -f concat -safe 0 -i "
            << Quoted(list) << " -frames:v " << recipe.times.size() << " -c:v " << recipe.encoder;
    if (recipe.extension == ".avi" || recipe.encoder == "mpeg2video") {
        // AVI and MPEG-2 know only a constant rate.
        const double step =
            recipe.times.size() > 1 ? recipe.times[1] - recipe.times[0] : 1.0 / 30.0;
        command << " -fps_mode cfr -r " << 1.0 / step;
    } else {
        command << " -fps_mode passthrough -enc_time_base " << recipe.timeBase;
        if (recipe.extension == ".mp4" || recipe.extension == ".mov") {
            command << " -video_track_timescale "
                    << recipe.timeBase.substr(recipe.timeBase.find('/') + 1);
        }
    }
    const std::string pixelFormat = !recipe.pixelFormat.empty() ? recipe.pixelFormat
                                    : recipe.encoder == "mjpeg" ? "yuvj420p"
                                                                : "yuv420p";
    if (!recipe.filter.empty()) {
        command << " -vf " << Quoted(recipe.filter);
    }
    command << " -pix_fmt " << pixelFormat;
    if (recipe.encoder == "libx264") {
        command << " -crf 18";
    } else if (recipe.encoder == "libx265") {
        command << " -crf 18 -x265-params log-level=error";
    } else if (recipe.encoder == "libaom-av1") {
        // Lossless: at these sizes its fast lossy modes blur index cells into grey.
        command << " -aom-params lossless=1 -cpu-used 8 -row-mt 1";
    } else if (recipe.encoder == "libvpx-vp9") {
        command << " -crf 18 -b:v 0 -deadline realtime -cpu-used 8";
    } else {
        command << " -q:v 2";
    }
    if (recipe.bFrames >= 0) {
        command << " -bf " << recipe.bFrames;
    }
    if (recipe.keyframeInterval > 0) {
        command << " -g " << recipe.keyframeInterval;
        if (recipe.encoder == "libx264") {
            command << " -keyint_min " << recipe.keyframeInterval << " -sc_threshold 0";
        }
    }
    if (recipe.closedGroups) {
        command << " -flags +cgop";
    }
    if (recipe.startSeconds != 0.0) {
        command << " -output_ts_offset " << recipe.startSeconds;
    }
    // The encoder leaves out the rotation; a copy of the stream takes it into the container. The
    // command takes the rotate tag as the counterclockwise turn of the display matrix.
    const std::filesystem::path encoded =
        recipe.rotation == 0 ? movie : frames / ("unturned" + recipe.extension);
    command << " " << Quoted(encoded);
    int result = Run(command.str());
    if (result == 0 && recipe.rotation != 0) {
        result =
            Run("ffmpeg -nostdin -hide_banner -loglevel error -y -i " + Quoted(encoded) +
                " -c copy -metadata:s:v rotate=" + std::to_string((360 - recipe.rotation) % 360) +
                " " + Quoted(movie));
    }
    std::error_code ignored;
    std::filesystem::remove_all(frames, ignored);
    if (result != 0 || !std::filesystem::exists(movie)) {
        throw std::runtime_error("ffmpeg could not write " + movie.string());
    }
    return movie;
}

bool DecodeFirstFrameWithFfmpeg(const std::filesystem::path& movie,
                                const std::filesystem::path& image) {
    const std::string command = "ffmpeg -nostdin -hide_banner -loglevel error -y -i " +
                                Quoted(movie) + " -frames:v 1 " + Quoted(image);
    return Run(command) == 0 && std::filesystem::exists(image);
}

bool OverwriteMatroskaDuration(const std::filesystem::path& movie, double milliseconds) {
    std::fstream file(movie, std::ios::in | std::ios::out | std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(file)), {});
    const std::string element("\x44\x89\x88", 3);  // Duration, 8 bytes long
    const size_t at = bytes.find(element);
    if (at == std::string::npos || at > 4096) {
        return false;
    }
    uint64_t bits = 0;
    std::memcpy(&bits, &milliseconds, sizeof bits);
    char bigEndian[8];
    for (int i = 0; i < 8; ++i) {
        bigEndian[i] = static_cast<char>(bits >> (56 - 8 * i));
    }
    file.seekp(static_cast<std::streamoff>(at + element.size()));
    file.write(bigEndian, sizeof bigEndian);
    return static_cast<bool>(file);
}

}  // namespace testing_support
