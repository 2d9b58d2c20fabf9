// FFmpeg's log as the program sets it up at start (the test program does the same): errors of our
// decoders are counted, everything else reaches FFmpeg's own printer.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "source/ffmpeg_log.h"
#include "tests/support/temp_folder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/log.h>
}

namespace {

// What FFmpeg's printer writes to the standard error while `log` runs at log level `level`.
std::string Printed(int level, const std::function<void()>& log) {
    const testing_support::TempFolder folder;
    const std::string path = folder / "stderr.txt";
    std::fflush(stderr);
    const int saved = ::dup(STDERR_FILENO);
    const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    EXPECT_GE(file, 0);
    ::dup2(file, STDERR_FILENO);
    const int programLevel = av_log_get_level();
    av_log_set_level(level);
    log();
    av_log_set_level(programLevel);
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    ::close(file);
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST(FfmpegLog, ErrorsOfOurDecodersAreCountedAndTheRestIsPrinted) {
    EXPECT_EQ(av_log_get_level(), AV_LOG_QUIET);
    AVCodecContext* decoder = avcodec_alloc_context3(nullptr);
    ASSERT_NE(decoder, nullptr);
    AVCodecContext* stranger = avcodec_alloc_context3(nullptr);
    ASSERT_NE(stranger, nullptr);
    int owner = 0;
    decoder->opaque = &owner;
    std::atomic<int> errors{0};
    CountLoggedErrors(&owner, &errors);

    const std::string counting = Printed(AV_LOG_WARNING, [&] {
        av_log(decoder, AV_LOG_ERROR, "concealed slice one\n");
        av_log(decoder, AV_LOG_FATAL, "concealed slice two\n");
        av_log(decoder, AV_LOG_WARNING, "a warning of our decoder\n");
        av_log(stranger, AV_LOG_ERROR, "an error of a context not ours\n");
        av_log(nullptr, AV_LOG_ERROR, "an error of no context\n");
    });
    EXPECT_EQ(errors, 2);
    EXPECT_FALSE(Contains(counting, "concealed slice")) << counting;
    EXPECT_TRUE(Contains(counting, "a warning of our decoder")) << counting;
    EXPECT_TRUE(Contains(counting, "an error of a context not ours")) << counting;
    EXPECT_TRUE(Contains(counting, "an error of no context")) << counting;

    StopCountingLoggedErrors(&owner);
    const std::string after = Printed(AV_LOG_WARNING, [&] {
        av_log(decoder, AV_LOG_ERROR, "an error after the decoder has closed\n");
    });
    EXPECT_EQ(errors, 2);
    EXPECT_TRUE(Contains(after, "an error after the decoder has closed")) << after;
    // At the program's own level the printer prints nothing.
    EXPECT_EQ(
        Printed(AV_LOG_QUIET, [&] { av_log(stranger, AV_LOG_ERROR, "an error nobody reads\n"); }),
        "");
    avcodec_free_context(&stranger);
    avcodec_free_context(&decoder);
}

}  // namespace
