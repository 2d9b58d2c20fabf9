// Readers of what a run or an export wrote: the folder's files, the images' indices, the frame
// list and a clip, for the tests of every layer that writes.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace testing_support {

// Names of the regular files in a folder (not its subfolders), sorted.
std::vector<std::string> FileNames(const std::filesystem::path& folder);
// The names in the folder that a write which did not finish would leave (temporary files).
std::vector<std::string> TemporaryFiles(const std::filesystem::path& folder);
// Every file in the folder and below it, as paths relative to it, sorted.
std::vector<std::string> AllFilesBelow(const std::filesystem::path& folder);

// The frame indices of the images "<name>_<index>.<extension>" in the folder, sorted. Each
// image is read back, and the index its blocks carry must be the one in its name.
std::vector<int> CheckedImageIndices(const std::filesystem::path& folder, const std::string& name,
                                     const std::string& extension);

// One line of a frame list ("<name>_frames.csv") read back.
struct ListLine {
    int index = 0;
    double seconds = 0.0;
    bool keyframe = false;
    std::string file;
    std::string colour = {};  // the colour facts, where the list has them
};
// The lines after the header; a line that does not read adds a line of index -1. Names are
// taken as written (the tests' names need no quotes).
std::vector<ListLine> ReadFrameListFile(const std::filesystem::path& path);

// A clip read back with ffprobe and ffmpeg.
struct Clip {
    bool opened = false;
    std::vector<int> frames;  // the index each frame carries
    double fps = 0;
    int width = 0;
    int height = 0;
};
Clip ReadClip(const std::filesystem::path& path);

}  // namespace testing_support
