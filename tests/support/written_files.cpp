// Reading back what was written: file names, images' indices, frame lists and clips.
#include "tests/support/written_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "images/image_files.h"
#include "tests/support/test_movie.h"

namespace testing_support {

std::vector<std::string> FileNames(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (entry.is_regular_file()) {
            names.push_back(entry.path().filename().string());
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> TemporaryFiles(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const std::string& name : FileNames(folder)) {
        if (name.find(".part") != std::string::npos) {
            names.push_back(name);
        }
    }
    return names;
}

std::vector<std::string> AllFilesBelow(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (!entry.is_directory()) {
            names.push_back(std::filesystem::relative(entry.path(), folder).string());
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<int> CheckedImageIndices(const std::filesystem::path& folder, const std::string& name,
                                     const std::string& extension) {
    std::vector<int> indices;
    const std::string prefix = name + "_";
    const std::string suffix = "." + extension;
    for (const std::string& file : FileNames(folder)) {
        if (file.size() <= prefix.size() + suffix.size() || file.rfind(prefix, 0) != 0 ||
            file.compare(file.size() - suffix.size(), suffix.size(), suffix) != 0) {
            continue;
        }
        const std::string digits =
            file.substr(prefix.size(), file.size() - prefix.size() - suffix.size());
        const int index = std::stoi(digits);
        EXPECT_EQ(ReadImageFileIndex(folder / file), index) << file;
        indices.push_back(index);
    }
    std::sort(indices.begin(), indices.end());
    return indices;
}

std::vector<ListLine> ReadFrameListFile(const std::filesystem::path& path) {
    std::vector<ListLine> lines;
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    // The colour facts' column, last, is read as the colour.
    const bool coloured = line == "frame,time,keyframe,file,colour";
    if (line != "frame,time,keyframe,file" && !coloured) {
        lines.push_back({-1, 0.0, false, "header: " + line});
    }
    while (std::getline(in, line)) {
        ListLine listed;
        int key = 0;
        int used = 0;
        if (std::sscanf(line.c_str(), "%d,%lf,%d,%n", &listed.index, &listed.seconds, &key,
                        &used) != 3 ||
            used == 0) {
            listed.index = -1;
        }
        listed.keyframe = key == 1;
        listed.file = line.substr(static_cast<std::size_t>(used));
        if (coloured) {
            const std::size_t comma = listed.file.rfind(',');
            listed.colour = comma == std::string::npos ? "" : listed.file.substr(comma + 1);
            listed.file = listed.file.substr(0, comma);
        }
        lines.push_back(std::move(listed));
    }
    return lines;
}

Clip ReadClip(const std::filesystem::path& path) {
    // FFmpeg's own tools: the stream's size and rate from ffprobe, every frame from ffmpeg.
    Clip clip;
    const std::string quoted = "'" + path.string() + "'";
    FILE* probe = ::popen(("ffprobe -v error -select_streams v:0 -show_entries "
                           "stream=width,height,r_frame_rate -of csv=p=0 " +
                           quoted)
                              .c_str(),
                          "r");
    if (probe == nullptr) {
        return clip;
    }
    char line[256] = {};
    long long rateNumerator = 0;
    long long rateDenominator = 0;
    const bool probed = std::fgets(line, sizeof line, probe) != nullptr &&
                        std::sscanf(line, "%d,%d,%lld/%lld", &clip.width, &clip.height,
                                    &rateNumerator, &rateDenominator) == 4;
    clip.opened = ::pclose(probe) == 0 && probed && clip.width > 0 && clip.height > 0;
    if (!clip.opened) {
        return clip;
    }
    clip.fps = rateDenominator > 0 ? static_cast<double>(rateNumerator) / rateDenominator : 0.0;
    FILE* frames = ::popen(("ffmpeg -nostdin -hide_banner -loglevel error -i " + quoted +
                            " -f rawvideo -pix_fmt bgr24 -")
                               .c_str(),
                           "r");
    if (frames == nullptr) {
        return clip;
    }
    cv::Mat frame(clip.height, clip.width, CV_8UC3);
    const std::size_t bytes = frame.total() * frame.elemSize();
    while (std::fread(frame.data, 1, bytes, frames) == bytes) {
        clip.frames.push_back(ReadFrameIndex(frame));
    }
    ::pclose(frames);
    return clip;
}

}  // namespace testing_support
