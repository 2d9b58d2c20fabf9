// Opening: only regular files that hold a decodable movie open, every refusal says why, and a
// failed open leaves the movie that was open as it was.
#include <gtest/gtest.h>

#include <fstream>
#include <random>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "source/movie_capture.h"
#include "tests/support/crafted_movies.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_images.h"
#include "tests/support/test_movie.h"

namespace {

using testing_support::TempFolder;

std::string RunCommand(const std::string& command) {
    return std::system(command.c_str()) == 0 ? "" : "failed: " + command;
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string RandomBytes(size_t size, unsigned seed = 1234) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& byte : bytes) {
        byte = static_cast<char>(random() & 0xff);
    }
    return bytes;
}

// Open and CanOpen give the same answer and the same reason.
OpenProblem ProblemOpening(const std::string& path) {
    const OpenProblem trial = MovieCapture::CanOpen(path);
    MovieCapture capture;
    const OpenProblem problem = capture.Open(path);
    EXPECT_EQ(trial, problem) << path;
    EXPECT_EQ(capture.IsOpened(), problem == OpenProblem::None) << path;
    return problem;
}

class MovieOpen : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_folder = std::make_unique<TempFolder>();
        testing_support::MovieRecipe recipe;
        recipe.frames = 30;
        recipe.width = 160;
        recipe.height = 120;
        s_movie = testing_support::WriteIndexedMovie(s_folder->Path(), "movie", recipe).string();
    }
    static void TearDownTestSuite() { s_folder.reset(); }

    static std::unique_ptr<TempFolder> s_folder;
    static std::string s_movie;
    TempFolder m_temp;
};

std::unique_ptr<TempFolder> MovieOpen::s_folder;
std::string MovieOpen::s_movie;

TEST_F(MovieOpen, OnlyRegularFilesOpenAndNothingWaitsOnAPipeOrADevice) {
    const std::string fifo = m_temp / "pipe.mp4";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string socketPath = m_temp / "socket.mp4";
    const int listening = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(listening, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    std::copy(socketPath.begin(), socketPath.end(), address.sun_path);
    ASSERT_EQ(::bind(listening, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    std::filesystem::create_directory(m_temp / "folder.mp4");
    std::filesystem::create_symlink(s_movie, m_temp / "link.avi");
    std::filesystem::create_symlink(m_temp / "gone.avi", m_temp / "dangling.avi");
    std::filesystem::create_symlink(fifo, m_temp / "link_to_pipe.mp4");

    const struct {
        std::string path;
        OpenProblem problem;
    } cases[] = {
        {s_movie, OpenProblem::None},
        {m_temp / "link.avi", OpenProblem::None},
        {m_temp / "missing.mp4", OpenProblem::Missing},
        {m_temp / "dangling.avi", OpenProblem::Missing},
        {"", OpenProblem::Missing},
        {m_temp / "folder.mp4", OpenProblem::Folder},
        {m_temp.Path().string(), OpenProblem::Folder},
        {fifo, OpenProblem::NotRegularFile},
        {m_temp / "link_to_pipe.mp4", OpenProblem::NotRegularFile},
        {socketPath, OpenProblem::NotRegularFile},
        {"/dev/zero", OpenProblem::NotRegularFile},
        {"/dev/null", OpenProblem::NotRegularFile},
        // A protocol's name is a file name like any other.
        {"pipe:0", OpenProblem::Missing},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ProblemOpening(c.path), c.problem) << c.path;
    }
    ::close(listening);
}

TEST_F(MovieOpen, AFileThatMayNotBeReadSaysSo) {
    const std::string locked = m_temp / "locked.avi";
    std::filesystem::copy_file(s_movie, locked);
    ASSERT_EQ(::chmod(locked.c_str(), 0), 0);
    // An administrator reads any file: the check then runs in a child that has given up those
    // rights, started afresh as the test program has threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) {
                std::_Exit(100);
            }
            std::_Exit(MovieCapture::CanOpen(locked) == OpenProblem::NoPermission ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(MovieOpen, FilesThatAreNoMovieNeverOpen) {
    const std::string random = m_temp / "random.mp4";
    WriteBytes(random, RandomBytes(300 * 1024));
    // Random bytes that FFmpeg's probe takes for a raw H.263 stream.
    std::vector<std::string> h263Guesses;
    for (const unsigned seed : {129u, 176u, 180u, 187u, 443u, 640u}) {
        h263Guesses.push_back(m_temp / ("random" + std::to_string(seed) + ".mp4"));
        WriteBytes(h263Guesses.back(), RandomBytes(300 * 1024, seed));
    }
    const std::string text = m_temp / "notes.avi";
    WriteBytes(text, "これは動画ではありません。\nJust some text, line after line.\n");
    const std::string empty = m_temp / "empty.mp4";
    WriteBytes(empty, "");
    // The first kilobytes of a movie: its header and part of its pictures, no index.
    testing_support::CraftedMovieRecipe recipe;
    recipe.times = testing_support::ConstantRateTimes(60, 30.0);
    const std::filesystem::path whole =
        testing_support::WriteCraftedMovie(m_temp.Path(), "whole", recipe);
    const std::string truncated = m_temp / "truncated.mp4";
    WriteBytes(truncated, ReadBytes(whole).substr(0, 2000));
    // A still image with a movie's name: a single picture, nothing to pick frames from.
    const std::string image = m_temp / "still.mp4";
    ASSERT_TRUE(testing_support::WriteTestImage(m_temp / "still.png",
                                                testing_support::MakeIndexedFrame(3, 160, 120)));
    std::filesystem::rename(m_temp / "still.png", image);
    // Sound alone.
    const std::string m4a = m_temp / "tone.m4a";
    const std::string wav = m_temp / "tone.wav";
    const std::string sine =
        "ffmpeg -nostdin -hide_banner -loglevel error -y -f lavfi -i "
        "sine=frequency=440:duration=1 ";
    ASSERT_EQ(RunCommand(sine + "-c:a aac '" + m4a + "'"), "");
    ASSERT_EQ(RunCommand(sine + "'" + wav + "'"), "");

    const struct {
        std::string path;
        OpenProblem problem;
    } cases[] = {
        {random, OpenProblem::NotAMovie}, {text, OpenProblem::NotAMovie},
        {empty, OpenProblem::NotAMovie},  {truncated, OpenProblem::NotAMovie},
        {image, OpenProblem::NotAMovie},  {m4a, OpenProblem::NoVideo},
        {wav, OpenProblem::NoVideo},      {whole.string(), OpenProblem::None},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ProblemOpening(c.path), c.problem) << c.path;
    }
    for (const std::string& guess : h263Guesses) {
        EXPECT_EQ(ProblemOpening(guess), OpenProblem::NotAMovie) << guess;
    }
}

TEST_F(MovieOpen, OnlyAMovieInTheOneFileOpens) {
    // Playlists that name a pipe nobody writes to: reading what they name would wait for good.
    const std::string fifo = m_temp / "part.ts";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string concatPipe = m_temp / "pipe.ffconcat";
    WriteBytes(concatPipe, "ffconcat version 1.0\nfile 'part.ts'\n");
    const std::string hlsPipe = m_temp / "pipe.m3u8";
    WriteBytes(hlsPipe,
               "#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:1.0,\npart.ts\n#EXT-X-ENDLIST\n");
    // A playlist of a real movie still reads another file than the one chosen.
    const std::string concatMovie = m_temp / "movie.ffconcat";
    WriteBytes(concatMovie, "ffconcat version 1.0\nfile '" + s_movie + "'\n");
    const std::string hlsMovie = m_temp / "movie.m3u8";
    WriteBytes(hlsMovie,
               "#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:1.0,\n" + s_movie + "\n#EXT-X-ENDLIST\n");
    // A playlist under a movie's name is known by what it holds.
    const std::string hlsAsMovie = m_temp / "playlist.mp4";
    WriteBytes(hlsAsMovie, ReadBytes(hlsPipe));
    // Random bytes named as a text-art file: FFmpeg reads any bytes as text characters.
    std::vector<std::string> textArt;
    for (unsigned seed = 1; seed <= 8; ++seed) {
        textArt.push_back(m_temp / ("random" + std::to_string(seed) + ".bin"));
        WriteBytes(textArt.back(), RandomBytes(64 * 1024, seed));
    }
    // A picture wider than any movie's.
    const std::string wide = m_temp / "wide.nut";
    ASSERT_EQ(RunCommand("ffmpeg -nostdin -hide_banner -loglevel error -y -f lavfi -i "
                         "color=c=gray:s=16400x16:d=0.2:r=10 -c:v rawvideo -pix_fmt gray '" +
                         wide + "'"),
              "");

    // A header that states pictures 20000 wide, followed by a few bytes: one such frame would
    // be 240 MB.
    const std::string huge = m_temp / "huge.y4m";
    WriteBytes(huge, "YUV4MPEG2 W20000 H8000 F30:1 Ip A1:1 C420jpeg\nFRAME\n" +
                         std::string(64 * 1024, '\x80'));

    const struct {
        std::string path;
        OpenProblem problem;
    } cases[] = {
        {concatPipe, OpenProblem::OtherFiles},  {hlsPipe, OpenProblem::OtherFiles},
        {concatMovie, OpenProblem::OtherFiles}, {hlsMovie, OpenProblem::OtherFiles},
        {hlsAsMovie, OpenProblem::OtherFiles},  {wide, OpenProblem::TooLarge},
        {huge, OpenProblem::TooLarge},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ProblemOpening(c.path), c.problem) << c.path;
    }
    for (const std::string& path : textArt) {
        EXPECT_EQ(ProblemOpening(path), OpenProblem::NotAMovie) << path;
    }
}

TEST_F(MovieOpen, AFailedOpenKeepsTheOpenMovieWhereItWas) {
    MovieCapture capture;
    ASSERT_EQ(capture.Open(s_movie), OpenProblem::None);
    capture.SeekFrame(10);
    cv::Mat frame;
    ASSERT_EQ(capture.Read(frame), ReadOutcome::Frame);
    ASSERT_EQ(testing_support::ReadFrameIndex(frame), 10);
    const std::string text = m_temp / "notes.txt";
    WriteBytes(text, "not a movie");
    for (const std::string& path : {text, m_temp / "missing.avi", m_temp.Path().string()}) {
        EXPECT_NE(capture.Open(path), OpenProblem::None) << path;
        EXPECT_TRUE(capture.IsOpened());
        EXPECT_EQ(capture.NextIndex(), 11);
        EXPECT_EQ(capture.FrameCount(), 30);
        EXPECT_EQ(capture.FrameWidth(), 160);
    }
    ASSERT_EQ(capture.Read(frame), ReadOutcome::Frame);
    EXPECT_EQ(testing_support::ReadFrameIndex(frame), 11);
    capture.SeekFrame(25);
    ASSERT_EQ(capture.Read(frame), ReadOutcome::Frame);
    EXPECT_EQ(testing_support::ReadFrameIndex(frame), 25);
}

}  // namespace
