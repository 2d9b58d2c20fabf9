// Headers that state far more than the file holds cost what the file holds: an AVI of 100
// frames whose headers state 86 million, and an MPEG-2 program stream whose sequence headers
// state 4095 × 4095 pixels, cut short. The real executable exports each, tells what it could not
// read, and its memory stays within a bound far below what the headers state.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using testing_support::TempFolder;

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// The sanitizers' shadow memory and their bookkeeping of every allocation.
constexpr long kMostKilobytes = 2'000'000;
#else
constexpr long kMostKilobytes = 600'000;
#endif

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void Ffmpeg(const std::string& arguments) {
    ASSERT_EQ(
        std::system(
            ("ffmpeg -v error -y -f lavfi -i testsrc2=size=320x240:rate=25 " + arguments).c_str()),
        0);
}

struct Outcome {
    int status = -1;
    long kilobytes = 0;  // the largest resident set
    std::string messages;
};

Outcome Export(const fs::path& movie, const fs::path& out) {
    std::vector<std::string> arguments = {
        STILLPICK_EXECUTABLE, "--export", "--every", "1", "--out", out.string(), movie.string()};
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    const fs::path log = out.string() + ".log";
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&files, 1, 2);
    pid_t child = 0;
    Outcome outcome;
    if (::posix_spawn(&child, STILLPICK_EXECUTABLE, &files, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        struct rusage usage {};
        ::wait4(child, &status, 0, &usage);
        outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        outcome.kilobytes = usage.ru_maxrss;
    }
    posix_spawn_file_actions_destroy(&files);
    outcome.messages = ReadBytes(log);
    return outcome;
}

size_t ImagesIn(const fs::path& folder) {
    size_t images = 0;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        images += entry.path().extension() == ".jpg" ? 1 : 0;
    }
    return images;
}

// Writes `value` as the 32-bit little-endian word `offset` bytes after each `tag`.
void StateEverywhere(std::string& bytes, const std::string& tag, size_t offset, uint32_t value) {
    for (size_t at = bytes.find(tag); at != std::string::npos; at = bytes.find(tag, at + 1)) {
        if (at + offset + 4 <= bytes.size()) {
            std::memcpy(bytes.data() + at + offset, &value, 4);
        }
    }
}

TEST(HostileHeader, AnAviStating86MillionFramesCostsWhatItsHundredFramesDo) {
    TempFolder temp;
    const fs::path movie = temp.Path() / "clip.avi";
    Ffmpeg("-frames:v 100 -c:v mjpeg -q:v 5 '" + movie.string() + "'");
    std::string bytes = ReadBytes(movie);
    // The main header's total frames and the stream header's length.
    StateEverywhere(bytes, "avih", 8 + 16, 86'000'000);
    StateEverywhere(bytes, "strh", 8 + 32, 86'000'000);
    const fs::path stated = temp.Path() / "stated.avi";
    std::ofstream(stated, std::ios::binary) << bytes;
    const Outcome outcome = Export(stated, temp.Path() / "out");
    EXPECT_EQ(outcome.status, 0) << outcome.messages;
    EXPECT_EQ(ImagesIn(temp.Path() / "out"), 100u);
    EXPECT_LT(outcome.kilobytes, kMostKilobytes);
    RecordProperty("kilobytes", static_cast<int>(outcome.kilobytes));
}

TEST(HostileHeader, AnMpeg2StreamStating4095By4095PixelsCutShortIsToldFrameByFrame) {
    TempFolder temp;
    const fs::path movie = temp.Path() / "clip.mpg";
    Ffmpeg("-frames:v 200 -c:v mpeg2video -g 12 -f mpeg '" + movie.string() + "'");
    std::string bytes = ReadBytes(movie);
    // Every sequence header's 12-bit width and height, all ones.
    const std::string sequence("\x00\x00\x01\xb3", 4);
    for (size_t at = bytes.find(sequence); at != std::string::npos && at + 7 <= bytes.size();
         at = bytes.find(sequence, at + 1)) {
        bytes[at + 4] = bytes[at + 5] = bytes[at + 6] = static_cast<char>(0xff);
    }
    const fs::path stated = temp.Path() / "stated.mpg";
    std::ofstream(stated, std::ios::binary) << bytes.substr(0, bytes.size() * 9 / 10);
    const Outcome outcome = Export(stated, temp.Path() / "out");
    // Nothing of it decodes as the size stated: every frame is told unreadable, none written.
    EXPECT_EQ(outcome.status, 0) << outcome.messages;
    EXPECT_NE(outcome.messages.find("読めないフレームが"), std::string::npos) << outcome.messages;
    EXPECT_EQ(ImagesIn(temp.Path() / "out"), 0u);
    EXPECT_LT(outcome.kilobytes, kMostKilobytes);
    RecordProperty("kilobytes", static_cast<int>(outcome.kilobytes));
}

}  // namespace
