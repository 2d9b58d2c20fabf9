// The real executable run as a script runs it: --help, --version, usage errors, and batch
// exports of indexed movies, with every image written read back and checked against the frame
// its name says. No display is given to the process.
#include <gtest/gtest.h>

#include <QProcess>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "images/image_files.h"
#include "tests/support/batch_results.h"
#include "tests/support/crafted_movies.h"
#include "tests/support/event_wait.h"
#include "tests/support/image_kind.h"
#include "tests/support/packet_damage.h"
#include "tests/support/pick_movies.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_movie.h"
#include "tests/support/written_files.h"
#include "texts/open_problem_text.h"

namespace testing_support {
namespace {

using Indices = std::vector<int>;

// A batch over a few short movies can take long under the sanitizers on a busy machine.
constexpr int kProcessLimitMs = 600000;

struct Result {
    int status = -1;
    std::string out;
    std::string err;
};

QProcessEnvironment WithoutDisplay() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    // A window would need this platform, and it cannot start without a display.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    return environment;
}

QStringList Arguments(const std::vector<std::string>& arguments) {
    QStringList list;
    for (const std::string& argument : arguments) {
        list.push_back(QString::fromStdString(argument));
    }
    return list;
}

Result Stillpick(const std::vector<std::string>& arguments,
                 const std::filesystem::path& workingDirectory = {}) {
    QProcess process;
    process.setProcessEnvironment(WithoutDisplay());
    if (!workingDirectory.empty()) {
        process.setWorkingDirectory(QString::fromStdString(workingDirectory.string()));
    }
    process.start(QStringLiteral(STILLPICK_EXECUTABLE), Arguments(arguments));
    EXPECT_TRUE(process.waitForStarted());
    EXPECT_TRUE(process.waitForFinished(kProcessLimitMs));
    Result result;
    result.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = process.readAllStandardOutput().toStdString();
    result.err = process.readAllStandardError().toStdString();
    return result;
}

const TempFolder& MovieFolder() {
    static const TempFolder folder;
    return folder;
}

// 90 frames at 30 frames per second.
const std::filesystem::path& ShortMovie() {
    static const std::filesystem::path movie =
        WriteIndexedMovie(MovieFolder().Path(), "walk", MovieRecipe{.frames = 90});
    return movie;
}

TEST(CommandLine, HelpAndVersionPrintAndExit) {
    for (const char* help : {"--help", "-h"}) {
        const Result result = Stillpick({help});
        EXPECT_EQ(result.status, 0) << help;
        EXPECT_TRUE(Contains(result.out, "--export")) << result.out;
        EXPECT_TRUE(Contains(result.out, "--every-seconds <S>")) << result.out;
        EXPECT_TRUE(Contains(result.out, "動画ファイルから静止画を書き出します")) << result.out;
        EXPECT_EQ(result.out.rfind("使い方: stillpick ", 0), 0u)
            << "named as typed: " << result.out;
        EXPECT_EQ(result.err, "");
    }
    const Result version = Stillpick({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "Stillpick 1.03\n");
}

TEST(CommandLine, TheWindowWithoutADisplaySaysSoInOneLine) {
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{}, {ShortMovie().string()}}) {
        const Result result = Stillpick(arguments);
        EXPECT_EQ(result.status, 1) << result.err;
        EXPECT_EQ(result.err,
                  "stillpick: ディスプレイがないためウィンドウを開けません (--export "
                  "ならディスプレイなしで書き出せます)\n");
    }
}

TEST(CommandLine, UsageErrorsGiveStatusTwoAndOneLineWithTheHint) {
    const std::string movie = ShortMovie().string();
    const struct {
        std::vector<std::string> arguments;
        const char* message;
    } cases[] = {
        {{"--bogus"}, "不明なオプションです: --bogus"},
        {{"-z", movie}, "不明なオプションです: -z"},
        {{"--export"}, "書き出す動画ファイルを指定してください"},
        {{"--export", "--every", "0", movie}, "--every には 1 以上の整数"},
        {{"--export", "--every", "1.5", movie}, "--every には 1 以上の整数"},
        {{"--export", "--every-seconds", "-2", movie}, "--every-seconds には 0 より大きい数"},
        {{"--export", "--every", "2", "--every-seconds", "1", movie}, "一緒に指定できません"},
        {{"--export", "--from", "9", "--to", "3", movie}, "より後ろです"},
        {{"--export", "--format", "bmp", movie}, "--format には jpg、png、webp、tiff のどれか"},
        {{"--export", "--quality", "0", movie}, "--quality には 1 から 100 までの整数"},
        {{"--export", "--size", "640", movie}, "--size には 幅x高さ"},
        {{"--export", "--width", "-3", movie}, "--width には 1 から 16383 までの整数"},
        {{"--export", "--size", "64x64", "--width", "64", movie}, "--size と --width"},
        {{"--export", "--replace", "--keep", movie}, "--replace と --keep"},
        {{"--export", "--jobs", "0", movie}, "--jobs には 1 以上の整数"},
        {{"--export", movie, "--every"}, "オプションの指定が正しくありません"},
        {{"--every", "5", movie}, "--every は --export と一緒に指定してください"},
        {{movie, movie}, "ウィンドウで開ける動画は 1 つだけです"},
        {{"--export", "--every", "5", ""}, "動画ファイルの名前が空です"},
        {{""}, "動画ファイルの名前が空です"},
        {{"--export", "--every", "5", "--every", "50", movie},
         "--every は 1 回だけ指定してください"},
        {{"--export", "--format", "png", "--format", "jpg", movie}, "--format は 1 回だけ"},
        {{"--export", "--out", "/tmp/a", "--out=/tmp/b", movie}, "--out は 1 回だけ"},
        {{"--export", "--fast", "--fast", movie}, "--fast は 1 回だけ"},
        {{"--export", "--export", movie}, "--export は 1 回だけ"},
        {{"--export", "--every-seconds", "1", "--every-seconds", "2", movie},
         "--every-seconds は 1 回だけ"},
        {{"--export", "--from", "1", "--from", "1", movie}, "--from は 1 回だけ"},
        {{"--export", "--to", "5", "--to", "6", movie}, "--to は 1 回だけ"},
        {{"--export", "--jobs", "1", "--jobs", "2", movie}, "--jobs は 1 回だけ"},
        {{"--export", "--name", "{frame}", "--name", "{time}", movie}, "--name は 1 回だけ"},
        {{"--export", "--pick", "shots", "--pick", "sharpest", movie}, "--pick は 1 回だけ"},
        {{"--export", "--list", "--list", movie}, "--list は 1 回だけ"},
        {{"--export", "--keep", "--keep", movie}, "--keep は 1 回だけ"},
        {{"--export", "--replace", "--replace", movie}, "--replace は 1 回だけ"},
        {{"--export", "--quiet", "--quiet", movie}, "--quiet は 1 回だけ"},
        {{"--export", "--name", "../{frame}", movie},
         "--name: 画像の名前の型に / や .. は使えません"},
        {{"--export", "--name", "sub/{frame}", movie}, "出力フォルダーの外"},
        {{"--export", "--name", "{name}", movie}, "{frame} か {time} を入れてください"},
        {{"--export", "--name", "", movie}, "画像の名前の型が空です"},
        {{"--export", "--name", "{index}", movie}, "使えない項目があります: {index}"},
        {{"--export", "--pick", "shots", "--fast", movie}, "--fast とは一緒に指定できません"},
        {{"--export", "--pick", "sharpest", "--fast", movie}, "--fast とは一緒に指定できません"},
        {{"--export", "--pick", "blurry", movie}, "--pick には sharpest、shots[=0〜1]"},
        {{"--export", "--pick", "shots=1.5", movie}, "--pick には"},
        {{"--export", "--pick", "distinct=65", movie}, "--pick には"},
        {{"--export", "--pick", "sharpest=2", movie}, "--pick には"},
        {{"--export", "--progress", "xml", movie}, "--progress には text か json"},
        {{"--export", "--progress", "json", "--quiet", movie}, "--progress と --quiet"},
        {{"--export", "--manifest", "", movie}, "--manifest にはファイルを指定してください"},
        {{"--export", "--resume", "--resume", movie}, "--resume は 1 回だけ"},
        {{"--recursive", movie}, "--recursive は --export と一緒に指定してください"},
        {{"--export", "--count", "0", movie}, "--count には 1 以上の整数"},
        {{"--export", "--at", "1:60", movie}, "--at: フレーム番号でも時刻"},
        {{"--export", "--at", "3,,4", movie}, "--at: フレーム番号でも時刻"},
        {{"--export", "--from", "1:3x", movie}, "--from にはフレーム番号か時刻"},
        {{"--export", "--to", "-1s", movie}, "--to にはフレーム番号か時刻"},
        {{"--export", "--count", "3", "--every", "5", movie}, "--count、--at"},
        {{"--export", "--count", "3", "--keyframes", movie}, "--count、--at"},
        {{"--export", "--keyframes", "--pick", "shots", movie}, "--count、--at"},
        {{"--export", "--at", "1", "--at-file", "x", movie}, "--at と --at-file"},
        {{"--export", "--at-file", "/nonexistent/at.txt", movie},
         "--at-file のファイルを読めません"},
        {{"--export", "--from", "2s", "--to", "1s", movie}, "--from の時刻が --to の時刻より"},
    };
    for (const auto& c : cases) {
        const Result result = Stillpick(c.arguments);
        EXPECT_EQ(result.status, 2) << c.message;
        EXPECT_TRUE(Contains(result.err, c.message)) << result.err;
        // The mistake on one line, then where the options are told.
        const std::size_t firstEnd = result.err.find('\n');
        ASSERT_NE(firstEnd, std::string::npos) << result.err;
        EXPECT_EQ(result.err.rfind("stillpick: ", 0), 0u) << result.err;
        EXPECT_EQ(result.err.substr(firstEnd + 1), "オプションの一覧: stillpick --help\n")
            << result.err;
        EXPECT_EQ(result.out, "");
    }
    EXPECT_FALSE(std::filesystem::exists(MovieFolder().Path() / "walk_images"));
}

TEST(BatchExport, EveryImageHoldsTheFrameItsNameSays) {
    TempFolder temp;
    const std::string movie = ShortMovie().string();
    const struct {
        const char* name;
        std::vector<std::string> options;
        Indices frames;
        const char* extension;
    } cases[] = {
        {"every 10", {"--every", "10"}, Grid(0, 89, 10), "jpg"},
        {"the default interval", {}, Grid(0, 89, 60), "jpg"},
        {"fast, both ends included",
         {"--fast", "--every", "10", "--from", "5", "--to", "65"},
         Grid(5, 65, 10),
         "jpg"},
        {"seconds: 0.5 s is 15 frames", {"--every-seconds", "0.5"}, Grid(0, 89, 15), "jpg"},
        {"fast with seconds",
         {"--fast", "--every-seconds", "0.4", "--from", "3"},
         Grid(3, 89, 12),
         "jpg"},
        {"the last frame", {"--every", "1", "--from", "85"}, Grid(85, 89, 1), "jpg"},
        {"one frame", {"--from", "44", "--to", "44"}, {44}, "png"},
        {"a --to past the end",
         {"--every", "30", "--to", "5000", "--format", "png"},
         Grid(0, 89, 30),
         "png"},
    };
    int run = 0;
    for (const auto& c : cases) {
        // Folders whose parents are missing too: --out makes every level it needs.
        const std::filesystem::path out =
            temp.Path() / ("run" + std::to_string(++run)) / "a" / "out";
        std::vector<std::string> arguments = {"--export", "--out", out.string()};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        if (std::string(c.extension) == "png" &&
            std::find(c.options.begin(), c.options.end(), "--format") == c.options.end()) {
            arguments.insert(arguments.end(), {"--format", "png"});
        }
        arguments.push_back(movie);
        const Result result = Stillpick(arguments);
        EXPECT_EQ(result.status, 0) << c.name << "\n" << result.err;
        EXPECT_EQ(CheckedImageIndices(out, "walk", c.extension), c.frames) << c.name;
        EXPECT_EQ(FileNames(out).size(), c.frames.size()) << c.name;
        EXPECT_TRUE(Contains(result.out, movie + ": 完了 " + std::to_string(c.frames.size()) +
                                             " 枚 → " + out.string()))
            << result.out;
        EXPECT_EQ(result.err, "") << c.name;
    }
}

// A copy of `movie` with `count` bytes from `at` on overwritten with zeros (a stretch a download
// never filled).
std::filesystem::path ZeroedCopy(const std::filesystem::path& movie, const std::string& name,
                                 size_t at, size_t count) {
    std::ifstream in(movie, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    for (size_t i = at; i < std::min(bytes.size(), at + count); ++i) {
        bytes[i] = 0;
    }
    const std::filesystem::path damaged = movie.parent_path() / (name + movie.extension().string());
    std::ofstream(damaged, std::ios::binary) << bytes;
    return damaged;
}

std::string ReadWhole(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// Damaged MJPEG in AVI: every image carries the frame its name says, in normal and in fast mode
// alike (the same picture under the same name), and the frames that cannot be read are told,
// named in the frame list, and make the status 1 only with --strict.
TEST(BatchExport, DamagedMoviesWriteEachFrameUnderItsOwnNameAndTellTheUnreadable) {
    TempFolder temp;
    const std::filesystem::path intact = WriteIndexedMovie(
        temp.Path(), "intact", MovieRecipe{.frames = 300, .width = 160, .height = 120});
    const std::string bytes = ReadWhole(intact);
    const size_t movi = bytes.find("movi");
    ASSERT_NE(movi, std::string::npos);
    const struct {
        const char* name;
        std::filesystem::path movie;
    } cases[] = {
        {"zeroed at a fifth", ZeroedCopy(intact, "fifth", bytes.size() / 5, 16384)},
        {"zeroed after the header", ZeroedCopy(intact, "header", movi + 4, 512)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = c.movie.stem().string();
        const std::filesystem::path normal = temp.Path() / (name + "_normal");
        const std::filesystem::path fast = temp.Path() / (name + "_fast");
        const Result inOrder = Stillpick(
            {"--export", "--every", "7", "--list", "--out", normal.string(), c.movie.string()});
        EXPECT_EQ(inOrder.status, 0) << inOrder.err;
        EXPECT_TRUE(Contains(inOrder.err + inOrder.out, "読めないフレームが"))
            << inOrder.out << inOrder.err;
        const Indices written = CheckedImageIndices(normal, name, "jpg");
        EXPECT_GT(written.size(), 30u);
        // The list names each frame that could not be read by its index alone.
        const std::string list = ReadWhole(normal / (name + "_frames.csv"));
        EXPECT_NE(list.find(",,,\n"), std::string::npos) << list;

        const Result skipping = Stillpick(
            {"--export", "--fast", "--every", "7", "--out", fast.string(), c.movie.string()});
        EXPECT_EQ(skipping.status, 0) << skipping.err;
        const Indices fastWritten = CheckedImageIndices(fast, name, "jpg");
        EXPECT_GT(fastWritten.size(), 30u);
        for (const std::string& file : FileNames(fast)) {
            if (std::filesystem::exists(normal / file)) {
                EXPECT_EQ(ReadWhole(fast / file), ReadWhole(normal / file)) << file;
            }
        }

        const Result strict = Stillpick({"--export", "--strict", "--every", "7", "--replace",
                                         "--out", normal.string(), c.movie.string()});
        EXPECT_EQ(strict.status, 1) << strict.err;
    }
}

// A download cut short, its index up front: the frames it counts past the cut are told.
TEST(BatchExport, ACutDownloadTellsTheFramesItCountsButHasNot) {
    if (!HasFfmpegEncoder("libx264")) {
        GTEST_SKIP() << "ffmpeg has no encoder libx264";
    }
    TempFolder temp;
    const std::filesystem::path intact = WriteIndexedMovie(
        temp.Path(), "intact", MovieRecipe{.frames = 120, .width = 160, .height = 120});
    const std::filesystem::path whole = temp.Path() / "whole.mp4";
    const std::string command = "ffmpeg -nostdin -hide_banner -loglevel error -y -i '" +
                                intact.string() + "' -c:v libx264 -g 30 -movflags +faststart '" +
                                whole.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string bytes = ReadWhole(whole);
    const std::filesystem::path cut = temp.Path() / "cut.mp4";
    std::ofstream(cut, std::ios::binary) << bytes.substr(0, bytes.size() * 6 / 10);
    const std::filesystem::path out = temp.Path() / "out";
    const Result result =
        Stillpick({"--export", "--every", "10", "--out", out.string(), cut.string()});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(Contains(result.err + result.out, "読めないフレームが")) << result.out;
    const Indices written = CheckedImageIndices(out, "cut", "jpg");
    ASSERT_FALSE(written.empty());
    EXPECT_LT(written.back(), 110);
}

// The encoders of raw streams as cameras and drones write them, with the streams' extensions.
const std::pair<std::string, std::string> kRawEncoders[] = {{"libx264", ".h264"},
                                                            {"libx265", ".hevc"}};

// The ffmpeg command that encodes `movie` into `out` with `encoder`, B-frames on, `options`
// besides.
std::string EncodeCommand(const std::filesystem::path& movie, const std::string& encoder,
                          const std::string& options, const std::filesystem::path& out) {
    return "ffmpeg -nostdin -hide_banner -loglevel error -y -i '" + movie.string() + "' -c:v " +
           encoder + " -bf 2 " + options +
           (encoder == "libx265" ? " -x265-params log-level=error" : "") + " '" + out.string() +
           "'";
}

// Raw H.264 and HEVC, as cameras and drones write them: every frame is exported.
TEST(BatchExport, RawStreamsExportEveryFrame) {
    TempFolder temp;
    const std::filesystem::path intact = WriteIndexedMovie(
        temp.Path(), "intact", MovieRecipe{.frames = 60, .width = 160, .height = 120});
    for (const auto& [encoder, extension] : kRawEncoders) {
        if (!HasFfmpegEncoder(encoder)) {
            GTEST_SKIP() << "ffmpeg has no encoder " << encoder;
        }
        const std::filesystem::path raw = temp.Path() / ("raw" + extension);
        ASSERT_EQ(std::system(EncodeCommand(intact, encoder, "", raw).c_str()), 0) << encoder;
        const std::filesystem::path out = temp.Path() / ("out" + extension);
        const Result result =
            Stillpick({"--export", "--every", "1", "--out", out.string(), raw.string()});
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(CheckedImageIndices(out, "raw", "jpg"), Grid(0, 59, 1)) << extension;
    }
}

// Damaged raw H.264 and HEVC (open groups of pictures), some pictures lost between keyframes: the
// export writes the same images under the same names as it does for the same stream in MP4,
// damaged alike, whose timestamps tell every frame; in normal and in fast mode.
TEST(BatchExport, DamagedRawStreamsExportAsTheSameStreamInMp4) {
    TempFolder temp;
    const std::filesystem::path intact = WriteIndexedMovie(
        temp.Path(), "intact", MovieRecipe{.frames = 150, .width = 160, .height = 120});
    for (const auto& [encoder, extension] : kRawEncoders) {
        if (!HasFfmpegEncoder(encoder)) {
            GTEST_SKIP() << "ffmpeg has no encoder " << encoder;
        }
        SCOPED_TRACE(extension);
        const std::filesystem::path kept = temp.Path() / ("mp4" + extension);
        const std::filesystem::path bare = temp.Path() / ("raw" + extension);
        std::filesystem::create_directories(kept);
        std::filesystem::create_directories(bare);
        const std::string command = EncodeCommand(intact, encoder, "-g 30", kept / "m.mp4") +
                                    " && ffmpeg -nostdin -hide_banner -loglevel error -y -i '" +
                                    (kept / "m.mp4").string() + "' -c copy '" +
                                    (bare / ("m" + extension)).string() + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
        // The same pictures' data in both: the units' first bytes kept, the rest zeroed.
        const std::filesystem::path inMp4 =
            testing_support::PacketsZeroed(kept / "m.mp4", 40, 3, 8);
        const std::filesystem::path raw =
            testing_support::PacketsZeroed(bare / ("m" + extension), 40, 3, 8);
        for (const auto& [mode, options] :
             {std::pair<std::string, std::vector<std::string>>{"normal", {"--every", "1"}},
              {"fast", {"--fast", "--every", "7"}}}) {
            SCOPED_TRACE(mode);
            std::vector<std::filesystem::path> outs;
            for (const std::filesystem::path& movie : {inMp4, raw}) {
                outs.push_back(movie.parent_path() / mode);
                std::vector<std::string> arguments = {"--export", "--out", outs.back().string()};
                arguments.insert(arguments.end(), options.begin(), options.end());
                arguments.push_back(movie.string());
                const Result result = Stillpick(arguments);
                EXPECT_EQ(result.status, 0) << result.err;
            }
            const std::vector<std::string> files = FileNames(outs[0]);
            EXPECT_GT(files.size(), mode == "normal" ? 120u : 15u);
            ASSERT_EQ(FileNames(outs[1]), files);
            for (const std::string& file : files) {
                EXPECT_EQ(ReadWhole(outs[1] / file), ReadWhole(outs[0] / file)) << file;
            }
        }
    }
}

TEST(BatchExport, ProposedFolderBesideEachMovieAndTheSettingsFile) {
    TempFolder temp;
    const std::filesystem::path movie =
        WriteIndexedMovie(temp.Path(), "動画 一", MovieRecipe{.frames = 20, .fps = 25.0});
    std::ofstream(temp / "settings.ini") << "png\n";
    // A relative movie path from the working folder, as typed in a shell.
    const Result result =
        Stillpick({"--export", "--every", "5", movie.filename().string()}, temp.Path());
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(CheckedImageIndices(temp.Path() / "動画 一_images", "動画 一", "png"),
              Grid(0, 19, 5));
}

TEST(BatchExport, TheFormatQualityAndSizeGiven) {
    TempFolder temp;
    const std::string movie = ShortMovie().string();
    const struct {
        const char* name;
        std::vector<std::string> options;
        const char* extension;
        cv::Size size;
    } cases[] = {
        {"webp at 60 within 100 x 100",
         {"--format", "webp", "--quality", "60", "--size", "100x100"},
         "webp",
         {100, 75}},
        {"png 640 wide", {"--format", "png", "--width", "640"}, "png", {640, 480}},
        {"tiff 160 wide", {"--format", "tiff", "--width", "160"}, "tif", {160, 120}},
        {"jpeg at 30 within a box it fits",
         {"--quality", "30", "--size", "999x999"},
         "jpg",
         {320, 240}},
        {"fast, jpeg 161 wide", {"--fast", "--width", "161"}, "jpg", {161, 121}},
    };
    int run = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (std::string(c.extension) == "webp" && !CanWriteFormat(ImageFormat::Webp)) {
            continue;  // refused as a usage error instead, as the usage test shows
        }
        const std::filesystem::path out = temp.Path() / ("run" + std::to_string(++run));
        std::vector<std::string> arguments = {"--export", "--every", "30", "--out", out.string()};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        arguments.push_back(movie);
        const Result result = Stillpick(arguments);
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(CheckedImageIndices(out, "walk", c.extension), Grid(0, 89, 30));
        for (const std::string& name : FileNames(out)) {
            EXPECT_EQ(ImageFormatOfFile(out / name), c.extension) << name;
            EXPECT_EQ(ImageFileSize(out / name), c.size) << name;
        }
    }
}

TEST(BatchExport, PixelsThatAreNotSquareAreWrittenAtTheDisplayShape) {
    if (!HasFfmpegEncoder("libx264")) {
        GTEST_SKIP() << "ffmpeg has no encoder libx264";
    }
    TempFolder temp;
    const struct {
        const char* name;
        const char* sampleAspect;
        cv::Size shown;
    } cases[] = {
        // Pixels 64/45 as wide as high (a DVD's 16:9): wider; none of the stored ones lost.
        {"wide", "64/45", {256, 144}},
        // Pixels half as wide as high: taller.
        {"narrow", "1/2", {180, 288}},
        {"square", "1/1", {180, 144}},
    };
    for (const auto& c : cases) {
        CraftedMovieRecipe recipe;
        recipe.width = 180;
        recipe.height = 144;
        recipe.times = ConstantRateTimes(40, 25.0);
        recipe.filter = std::string("setsar=") + c.sampleAspect;
        const std::string movie = WriteCraftedMovie(temp.Path(), c.name, recipe).string();
        for (const bool fast : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (fast ? " fast" : " normal"));
            const std::filesystem::path out =
                temp.Path() / (std::string(c.name) + (fast ? "_fast" : "_normal"));
            std::vector<std::string> arguments = {"--export", "--every", "13", "--out",
                                                  out.string()};
            if (fast) {
                arguments.push_back("--fast");
            }
            arguments.push_back(movie);
            const Result result = Stillpick(arguments);
            EXPECT_EQ(result.status, 0) << result.err;
            EXPECT_EQ(CheckedImageIndices(out, c.name, "jpg"), Grid(0, 39, 13));
            for (const std::string& name : FileNames(out)) {
                EXPECT_EQ(ImageFileSize(out / name), c.shown) << name;
            }
        }
    }
}

TEST(BatchExport, ASettingsFileThatCannotBeUsedIsToldAndJpegWritten) {
    TempFolder temp;
    const std::filesystem::path movie =
        WriteIndexedMovie(temp.Path(), "clip", MovieRecipe{.frames = 10});
    std::ofstream(temp / "settings.ini") << "jpg/../../x\n";
    const Result result = Stillpick({"--export", "--every", "5", movie.string()}, temp.Path());
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(Contains(result.err, "「jpg/../../x」 (" + (temp / "settings.ini") + ")"))
        << result.err;
    EXPECT_EQ(CheckedImageIndices(temp.Path() / "clip_images", "clip", "jpg"), Grid(0, 9, 5));
}

// Each case is its own process, which must end by itself within the test's bound: one that
// waited on a pipe or read an endless device would be killed at the bound and fail.
TEST(BatchExport, PlaylistsAndFilesThatAreNoMovieAreAnsweredAtOnce) {
    TempFolder temp;
    const std::string movie = WriteIndexedMovie(temp.Path(), "clip", MovieRecipe{.frames = 10});
    // A pipe nobody writes to: whoever opens it for reading waits for good.
    ASSERT_EQ(::mkfifo((temp / "part.ts").c_str(), 0600), 0);
    const auto write = [&](const std::string& name, const std::string& bytes) {
        std::ofstream(temp / name, std::ios::binary) << bytes;
        return temp / name;
    };
    const std::string hlsOf = "#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:1.0,\n";
    std::string random(64 * 1024, '\0');
    std::generate(random.begin(), random.end(), [n = 7u]() mutable {
        n = n * 1103515245u + 12345u;
        return static_cast<char>(n >> 16);
    });
    const struct {
        std::string path;
        OpenProblem problem;
    } cases[] = {
        {write("pipe.ffconcat", "ffconcat version 1.0\nfile 'part.ts'\n"), OpenProblem::OtherFiles},
        {write("pipe.m3u8", hlsOf + "part.ts\n#EXT-X-ENDLIST\n"), OpenProblem::OtherFiles},
        {write("other.ffconcat", "ffconcat version 1.0\nfile '" + movie + "'\n"),
         OpenProblem::OtherFiles},
        {write("other.m3u8", hlsOf + movie + "\n#EXT-X-ENDLIST\n"), OpenProblem::OtherFiles},
        {write("random.bin", random), OpenProblem::NotAMovie},
        {write("huge.y4m", "YUV4MPEG2 W20000 H8000 F30:1 Ip A1:1 C420jpeg\nFRAME\n" + random),
         OpenProblem::TooLarge},
        {temp / "part.ts", OpenProblem::NotRegularFile},
    };
    for (const auto& c : cases) {
        const Result result = Stillpick({"--export", "--every", "5", c.path, movie});
        EXPECT_EQ(result.status, 1) << c.path << "\n" << result.err;
        EXPECT_TRUE(Contains(result.err, "動画ファイルを開けません: " + c.path + " (" +
                                             OpenProblemText(c.problem) + ")"))
            << result.err;
        EXPECT_TRUE(Contains(result.out, c.path + ": 失敗")) << result.out;
        // The movie beside it is done.
        EXPECT_EQ(CheckedImageIndices(temp.Path() / "clip_images", "clip", "jpg"), Grid(0, 9, 5));
        std::filesystem::remove_all(temp.Path() / "clip_images");
    }
}

// What the settings file holds, and what the export makes of it: the images' extension, and a
// warning that names the file when its first line cannot be used. A pipe and an endless device
// are never read, and the export goes on at once.
TEST(BatchExport, TheSettingsFileGivesAShortExtensionOrTheDefaultWithAWarning) {
    const struct {
        const char* name;
        FileKind kind;
        std::string content;
        const char* extension;
        const char* warning;  // "" for none
    } cases[] = {
        {"png", FileKind::Regular, "png", "png", ""},
        {"a trailing space", FileKind::Regular, "jpg ", "jpg", ""},
        {"a carriage return", FileKind::Regular, "jpg\r", "jpg", ""},
        {"a slash", FileKind::Regular, "a/b", "jpg", "「a/b」"},
        {"300 letters", FileKind::Regular, std::string(300, 'a'), "jpg",
         "設定ファイルの画像の拡張子が正しくありません"},
        {"a named pipe", FileKind::NamedPipe, "", "jpg",
         "設定ファイルが通常のファイルではありません"},
        {"a link to /dev/zero", FileKind::LinkToZero, "", "jpg",
         "設定ファイルが通常のファイルではありません"},
    };
    for (const auto& c : cases) {
        TempFolder temp;
        const std::string movie = WriteIndexedMovie(temp.Path(), "clip", MovieRecipe{.frames = 10});
        const std::string settings = temp / "settings.ini";
        ASSERT_TRUE(MakeFile(settings, c.kind, c.content)) << c.name;
        const Result result = Stillpick({"--export", "--every", "5", movie}, temp.Path());
        EXPECT_EQ(result.status, 0) << c.name << "\n" << result.err;
        const std::filesystem::path folder = temp.Path() / "clip_images";
        EXPECT_EQ(CheckedImageIndices(folder, "clip", c.extension), Grid(0, 9, 5)) << c.name;
        EXPECT_EQ(FileNames(folder).size(), 2u) << c.name;
        if (*c.warning == '\0') {
            EXPECT_EQ(result.err, "") << c.name;
        } else {
            EXPECT_TRUE(Contains(result.err, c.warning)) << c.name << "\n" << result.err;
            EXPECT_TRUE(Contains(result.err, settings)) << c.name << "\n" << result.err;
            EXPECT_TRUE(Contains(result.err, "画像は jpg で書き出します")) << result.err;
        }
        // The images written are what a later run finds as earlier images.
        const Result again = Stillpick({"--export", "--every", "5", movie}, temp.Path());
        EXPECT_EQ(again.status, 1) << c.name;
        EXPECT_TRUE(Contains(again.err, folder.string())) << c.name << "\n" << again.err;
    }
}

// A Ctrl-C that comes right at the start is neither lost nor followed by a whole export: the
// program ends as Ctrl-C ends it, by the signal itself while the libraries load, or with 130
// once its handler is in.
TEST(BatchExport, ACtrlCRightAtTheStartEndsTheProgram) {
    TempFolder temp;
    const std::string movie = WriteIndexedMovie(temp.Path(), "clip", MovieRecipe{.frames = 300});
    for (int run = 0; run < 5; ++run) {
        const std::string out = temp / ("out" + std::to_string(run));
        const char* const arguments[] = {
            STILLPICK_EXECUTABLE, "--export",    "--every", "1", "--quiet", "--out",
            out.c_str(),          movie.c_str(), nullptr};
        pid_t child = 0;
        ASSERT_EQ(::posix_spawn(&child, STILLPICK_EXECUTABLE, nullptr, nullptr,
                                const_cast<char* const*>(arguments), environ),
                  0);
        ASSERT_EQ(::kill(child, SIGINT), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        const bool bySignal = WIFSIGNALED(status) && WTERMSIG(status) == SIGINT;
        const bool interrupted = WIFEXITED(status) && WEXITSTATUS(status) == 130;
        EXPECT_TRUE(bySignal || interrupted)
            << "exited " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);
        if (std::filesystem::exists(out)) {
            EXPECT_LT(FileNames(out).size(), 300u);
        }
    }
}

TEST(BatchExport, VariableRateMovieInNormalAndFastMode) {
    if (!HasFfmpegEncoder("libx264")) {
        GTEST_SKIP() << "ffmpeg has no encoder libx264";
    }
    TempFolder temp;
    CraftedMovieRecipe recipe;
    recipe.times = PiecewiseRateTimes({{40, 30.0}, {40, 15.0}, {40, 30.0}});
    recipe.bFrames = 3;
    recipe.keyframeInterval = 25;
    const std::string movie = WriteCraftedMovie(temp.Path(), "vfr", recipe).string();
    const struct {
        std::vector<std::string> options;
        Indices frames;
    } cases[] = {
        {{"--every", "7"}, Grid(0, 119, 7)},
        {{"--fast", "--every", "7", "--from", "2"}, Grid(2, 119, 7)},
        {{"--fast", "--every", "13", "--from", "30", "--to", "100"}, Grid(30, 100, 13)},
        {{"--every", "1", "--from", "110"}, Grid(110, 119, 1)},
        // Seconds go by the movie's clock: the frame on screen at each time.
        {{"--every-seconds", "1"}, FramesOnScreenAt(recipe.times, 0, 119, 1.0)},
        {{"--fast", "--every-seconds", "1"}, FramesOnScreenAt(recipe.times, 0, 119, 1.0)},
        {{"--fast", "--every-seconds", "0.3", "--from", "7", "--to", "100"},
         FramesOnScreenAt(recipe.times, 7, 100, 0.3)},
        {{"--every-seconds", "0.3", "--from", "7", "--to", "100"},
         FramesOnScreenAt(recipe.times, 7, 100, 0.3)},
    };
    int run = 0;
    for (const auto& c : cases) {
        // Folders whose parents are missing too: --out makes every level it needs.
        const std::filesystem::path out =
            temp.Path() / ("run" + std::to_string(++run)) / "a" / "out";
        std::vector<std::string> arguments = {"--export", "--out", out.string()};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        arguments.push_back(movie);
        const Result result = Stillpick(arguments);
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(CheckedImageIndices(out, "vfr", "jpg"), c.frames) << run;
    }
}

// The frame on screen at each time of the movie's clock (the last frame at or before it), rising,
// each once.
Indices FramesOnScreenAtTimes(const std::vector<double>& times, std::vector<double> at) {
    Indices frames;
    for (const double t : at) {
        int frame = 0;
        while (frame + 1 < static_cast<int>(times.size()) &&
               times[static_cast<std::size_t>(frame + 1)] <= t + 1e-6) {
            ++frame;
        }
        frames.push_back(frame);
    }
    std::sort(frames.begin(), frames.end());
    frames.erase(std::unique(frames.begin(), frames.end()), frames.end());
    return frames;
}

// N evenly spread, given places and clock-time ranges on a movie whose rate varies: each by the
// movie's clock, not by the frames' indices, in normal and fast mode alike.
TEST(BatchExport, FramesByCountByPlaceAndByClockTime) {
    TempFolder temp;
    CraftedMovieRecipe recipe;
    // Frames 0 … 39 at 30 per second, 40 … 79 at 15 (from 1.333 s), 80 … 119 at 30 (from 4 s).
    recipe.times = PiecewiseRateTimes({{40, 30.0}, {40, 15.0}, {40, 30.0}});
    recipe.bFrames = 2;
    recipe.keyframeInterval = 25;
    const std::vector<double>& times = recipe.times;
    const std::string movie = WriteCraftedMovie(temp.Path(), "vfr", recipe).string();
    const auto spread = [&](int first, int last, int n) {
        std::vector<double> at;
        for (int k = 0; k < n; ++k) {
            at.push_back(times[static_cast<std::size_t>(first)] +
                         k *
                             (times[static_cast<std::size_t>(last)] -
                              times[static_cast<std::size_t>(first)]) /
                             (n - 1));
        }
        return FramesOnScreenAtTimes(times, at);
    };
    const std::filesystem::path atFile = temp.Path() / "times.txt";
    std::ofstream(atFile) << "0:00:03.5\n\n7\n  0.5s \n0:04.0\n7\n";
    std::ofstream(temp.Path() / "late.txt") << "1\n0:09\n";
    const struct {
        std::vector<std::string> options;
        Indices frames;
    } cases[] = {
        {{"--count", "8"}, spread(0, 119, 8)},
        {{"--count", "8", "--fast"}, spread(0, 119, 8)},
        {{"--count", "1"}, {0}},
        {{"--count", "500", "--from", "100"}, Grid(100, 119, 1)},
        {{"--count", "4", "--from", "0:01.5", "--to", "90"}, spread(42, 90, 4)},
        // Out of order, a frame twice (index 10 and the time it is on screen), indices and times.
        {{"--at", "2.5s,10,0:00:01.000,0:00.334,0:02.2,10"},
         FramesOnScreenAtTimes(times, {2.5, 1.0, 2.2, times[10]})},
        {{"--at", "3.0s,1", "--fast"}, FramesOnScreenAtTimes(times, {times[1], 3.0})},
        // Within --from and --to only.
        {{"--at", "1,50,100", "--from", "40", "--to", "4s"}, {50}},
        {{"--at-file", atFile.string()}, FramesOnScreenAtTimes(times, {3.5, times[7], 0.5, 4.0})},
        // Time ranges by the clock: 1.5 s is frame 42's (shown from 1.467 s), 2.9 s frame 63's.
        {{"--from", "1.5s", "--to", "0:02.9", "--every", "5"}, Grid(42, 63, 5)},
        {{"--from", "0:00:04.0", "--every", "10"}, Grid(80, 119, 10)},
        {{"--from", "3", "--to", "99s", "--every", "50"}, Grid(3, 119, 50)},
    };
    int run = 0;
    for (const auto& c : cases) {
        const std::filesystem::path out = temp.Path() / ("run" + std::to_string(++run));
        std::vector<std::string> arguments = {"--export", "--out", out.string()};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        arguments.push_back(movie);
        const Result result = Stillpick(arguments);
        EXPECT_EQ(result.status, 0) << run << " " << result.err;
        EXPECT_EQ(CheckedImageIndices(out, "vfr", "jpg"), c.frames) << run;
    }
    // Past the end: the place is named, the movie fails and nothing is written.
    for (const std::vector<std::string>& late : {std::vector<std::string>{"--at", "5,99s"},
                                                 {"--at", "1,120"},
                                                 {"--at-file", (temp.Path() / "late.txt").string()},
                                                 {"--from", "20s"}}) {
        const std::filesystem::path out = temp.Path() / ("late" + std::to_string(++run));
        std::vector<std::string> arguments = {"--export", "--out", out.string()};
        arguments.insert(arguments.end(), late.begin(), late.end());
        arguments.push_back(movie);
        const Result result = Stillpick(arguments);
        EXPECT_EQ(result.status, 1) << result.err;
        EXPECT_TRUE(Contains(result.err, "動画の終わり")) << result.err;
        EXPECT_TRUE(!std::filesystem::exists(out) || FileNames(out).empty()) << late[1];
    }
}

// Keyframes only: exactly the keyframes of the range as ffprobe reports them, each under its own
// index, in normal and fast mode.
TEST(BatchExport, KeyframesOnlyWritesExactlyTheKeyframes) {
    TempFolder temp;
    CraftedMovieRecipe recipe;
    recipe.times = PiecewiseRateTimes({{60, 30.0}, {60, 15.0}});
    recipe.bFrames = 2;
    recipe.keyframeInterval = 17;
    const std::filesystem::path movie = WriteCraftedMovie(temp.Path(), "keys", recipe);
    const std::vector<ProbedFrame> probed = ProbeFrames(movie);
    ASSERT_EQ(probed.size(), recipe.times.size());
    const auto keyframes = [&](int first, int last) {
        Indices frames;
        for (int i = first; i <= last; ++i) {
            if (probed[static_cast<std::size_t>(i)].keyframe) {
                frames.push_back(i);
            }
        }
        return frames;
    };
    ASSERT_GE(keyframes(0, 119).size(), 7u);
    const struct {
        std::vector<std::string> options;
        Indices frames;
    } cases[] = {
        {{"--keyframes"}, keyframes(0, 119)},
        {{"--keyframes", "--fast"}, keyframes(0, 119)},
        // 3.5 s is frame 82's: 22.5 frames at 15 per second after frame 60 at 2 s.
        {{"--keyframes", "--from", "18", "--to", "3.5s"}, keyframes(18, 82)},
    };
    int run = 0;
    for (const auto& c : cases) {
        const std::filesystem::path out = temp.Path() / ("run" + std::to_string(++run));
        std::vector<std::string> arguments = {"--export", "--out", out.string()};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        arguments.push_back(movie.string());
        const Result result = Stillpick(arguments);
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(CheckedImageIndices(out, "keys", "jpg"), c.frames) << run;
    }
}

// The list beside the images and names carrying the time, both by the times ffprobe reports: on a
// movie whose rate varies, every half second on its clock, in normal and fast mode.
TEST(BatchExport, TheFrameListAndTimedNamesAgreeWithFfprobe) {
    if (!HasFfmpegEncoder("libx264")) {
        GTEST_SKIP() << "ffmpeg has no encoder libx264";
    }
    TempFolder temp;
    CraftedMovieRecipe recipe;
    recipe.times = PiecewiseRateTimes({{40, 30.0}, {40, 15.0}, {40, 30.0}});
    recipe.bFrames = 2;
    recipe.keyframeInterval = 25;
    recipe.startSeconds = 1.25;
    const std::filesystem::path movie = WriteCraftedMovie(temp.Path(), "vfr", recipe);
    const std::vector<ProbedFrame> probed = ProbeFrames(movie);
    ASSERT_EQ(probed.size(), recipe.times.size());
    for (const bool fast : {false, true}) {
        SCOPED_TRACE(fast ? "fast" : "normal");
        const std::filesystem::path out = temp.Path() / (fast ? "fast" : "normal");
        std::vector<std::string> arguments = {"--export", "--out",  out.string(), "--every-seconds",
                                              "0.5",      "--list", "--name",     "{name} {time}"};
        if (fast) {
            arguments.push_back("--fast");
        }
        arguments.push_back(movie.string());
        const Result result = Stillpick(arguments);
        ASSERT_EQ(result.status, 0) << result.err;

        const std::vector<ListLine> list = ReadFrameListFile(out / "vfr_frames.csv");
        Indices listed;
        std::vector<std::string> files;
        for (const ListLine& line : list) {
            ASSERT_GE(line.index, 0) << line.file;
            ASSERT_LT(line.index, static_cast<int>(probed.size()));
            listed.push_back(line.index);
            files.push_back(line.file);
            const ProbedFrame& frame = probed[static_cast<std::size_t>(line.index)];
            const double seconds = frame.seconds - probed.front().seconds;
            EXPECT_NEAR(line.seconds, seconds, 1e-5) << line.index;
            EXPECT_EQ(line.keyframe, frame.keyframe) << line.index;
            char time[32];
            const long long ms = std::llround(seconds * 1000.0);
            std::snprintf(time, sizeof time, "%02lld-%02lld-%02lld.%03lld", ms / 3600000,
                          ms / 60000 % 60, ms / 1000 % 60, ms % 1000);
            EXPECT_EQ(line.file, std::string("vfr ") + time + ".jpg");
            EXPECT_EQ(ReadImageFileIndex(out / line.file), line.index) << line.file;
        }
        EXPECT_EQ(listed, FramesOnScreenAt(recipe.times, 0, 119, 0.5));
        files.push_back("vfr_frames.csv");
        std::sort(files.begin(), files.end());
        EXPECT_EQ(FileNames(out), files);
    }
}

// The picks by what frames show, on movies with known answers: the sharp frame of each blurred
// stretch, the first frame of each shot (with the interval as the shortest gap), one frame of
// each still stretch.
TEST(BatchExport, PicksKeepTheFramesTheMoviesAreMadeFor) {
    if (!HasFfmpegEncoder("libx264")) {
        GTEST_SKIP() << "ffmpeg has no encoder libx264";
    }
    TempFolder temp;
    const PickMovie sharp = SharpestMovie(temp.Path());
    const PickMovie shots = ShotsMovie(temp.Path());
    const PickMovie stills = StillsMovie(temp.Path());
    const struct {
        const PickMovie& movie;
        std::vector<std::string> options;
        Indices frames;
    } cases[] = {
        {sharp, {"--pick", "sharpest", "--every", "12"}, sharp.expected},
        // 0.4 s is 12 frames at 30 per second.
        {sharp, {"--pick", "sharpest", "--every-seconds", "0.4", "--list"}, sharp.expected},
        // From frame 12 the stretches are 12 … 23, 24 … 35, …, the last one 84 … 95.
        {sharp,
         {"--pick", "sharpest", "--every", "12", "--from", "12"},
         {17, 34, 39, 56, 61, 78, 95}},
        {shots, {"--pick", "shots", "--every", "1"}, shots.expected},
        // The interval is the shortest gap: the shot at 75 comes 15 frames after 60.
        {shots, {"--pick", "shots", "--every", "20"}, {0, 23, 60, 116}},
        {shots, {"--pick", "shots", "--every", "1", "--from", "30", "--to", "100"}, {30, 60, 75}},
        {stills, {"--pick", "distinct", "--every", "1"}, stills.expected},
        {stills, {"--pick", "distinct", "--every", "1", "--from", "10"}, {10, 17, 29, 34}},
        // Without a pick every frame is written.
        {shots, {"--every", "1", "--to", "11"}, Grid(0, 11, 1)},
    };
    int run = 0;
    for (const auto& c : cases) {
        const std::filesystem::path out = temp.Path() / ("out" + std::to_string(++run));
        std::vector<std::string> arguments = {"--export", "--out", out.string()};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        arguments.push_back(c.movie.path.string());
        const Result result = Stillpick(arguments);
        EXPECT_EQ(result.status, 0) << result.err;
        const std::string name = c.movie.path.stem().string();
        EXPECT_EQ(CheckedImageIndices(out, name, "jpg"), c.frames) << run;
    }
}

class EarlierImagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        movie = WriteIndexedMovie(temp.Path(), "clip", MovieRecipe{.frames = 12}).string();
        other = WriteIndexedMovie(temp.Path(), "other", MovieRecipe{.frames = 12}).string();
        folder = temp.Path() / "clip_images";
        std::filesystem::create_directories(folder / "sub");
        for (const char* name : {"a.jpg", "b.PNG", "clip_000000.jpg", "note.txt", "sub/c.jpg"}) {
            std::ofstream(folder / name) << "earlier";
        }
    }
    bool Earlier(const char* name) {
        std::ifstream file(folder / name);
        std::string text;
        return file >> text && text == "earlier";
    }

    TempFolder temp;
    std::string movie;
    std::string other;
    std::filesystem::path folder;
};

TEST_F(EarlierImagesTest, WithoutAnAnswerTheMovieIsSkippedAndItsFolderLeftAlone) {
    const Result result = Stillpick({"--export", "--every", "4", movie, other});
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(
        Contains(result.err, movie + ": 出力先フォルダに既存の画像があります: " + folder.string()))
        << result.err;
    EXPECT_TRUE(Contains(result.out, movie + ": スキップ")) << result.out;
    EXPECT_EQ(FileNames(folder),
              (std::vector<std::string>{"a.jpg", "b.PNG", "clip_000000.jpg", "note.txt"}));
    EXPECT_TRUE(Earlier("clip_000000.jpg"));
    // The other movie, whose folder held nothing, is still done.
    EXPECT_EQ(CheckedImageIndices(temp.Path() / "other_images", "other", "jpg"), Grid(0, 11, 4));
}

TEST_F(EarlierImagesTest, KeepWritesBesideThem) {
    const Result result = Stillpick({"--export", "--keep", "--every", "4", movie});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(Earlier("a.jpg") && Earlier("b.PNG") && Earlier("note.txt"));
    EXPECT_FALSE(Earlier("clip_000000.jpg")) << "an image of the same name is replaced";
    EXPECT_EQ(CheckedImageIndices(folder, "clip", "jpg"), Grid(0, 11, 4));
}

TEST_F(EarlierImagesTest, ReplaceDeletesTheEarlierImagesFirst) {
    // Both movies write into one folder: it is cleared once, before either writes.
    const Result result = Stillpick({"--export", "--replace", "--jobs", "2", "--every", "4",
                                     "--out", folder.string(), movie, other});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(FileNames(folder),
              (std::vector<std::string>{"clip_000000.jpg", "clip_000004.jpg", "clip_000008.jpg",
                                        "note.txt", "other_000000.jpg", "other_000004.jpg",
                                        "other_000008.jpg"}));
    EXPECT_TRUE(Earlier("note.txt"));
    EXPECT_TRUE(Earlier("sub/c.jpg")) << "only the folder's own level is cleared";
    EXPECT_EQ(CheckedImageIndices(folder, "clip", "jpg"), Grid(0, 11, 4));
}

TEST(BatchExport, FailuresAreNamedAndTheOtherMoviesStillDone) {
    TempFolder temp;
    const std::string good = WriteIndexedMovie(temp.Path(), "good", MovieRecipe{.frames = 15});
    const std::string notAMovie = temp / "notes.avi";
    std::ofstream(notAMovie) << "not a movie";
    const std::string missing = temp / "missing.avi";
    // A movie whose output folder cannot be made: a file stands in its place.
    const std::string blocked = WriteIndexedMovie(temp.Path(), "blocked", MovieRecipe{.frames = 9});
    std::ofstream(temp / "blocked_images") << "a file";
    const std::string also = WriteIndexedMovie(temp.Path(), "also", MovieRecipe{.frames = 10});

    const Result result = Stillpick(
        {"--export", "--jobs", "2", "--every", "5", notAMovie, good, missing, blocked, also});
    EXPECT_EQ(result.status, 1);
    // The reasons are the capture's own, as the dialog shows them.
    EXPECT_TRUE(Contains(result.err, "動画ファイルを開けません: " + notAMovie + " (" +
                                         OpenProblemText(OpenProblem::NotAMovie) + ")"))
        << result.err;
    EXPECT_TRUE(Contains(result.err, "動画ファイルを開けません: " + missing + " (" +
                                         OpenProblemText(OpenProblem::Missing) + ")"))
        << result.err;
    EXPECT_TRUE(Contains(result.err, blocked + ": 出力先フォルダが開けません: " +
                                         (temp / "blocked_images") + " (フォルダではありません)"))
        << result.err;
    EXPECT_EQ(CheckedImageIndices(temp.Path() / "good_images", "good", "jpg"), Grid(0, 14, 5));
    EXPECT_EQ(CheckedImageIndices(temp.Path() / "also_images", "also", "jpg"), Grid(0, 9, 5));
    EXPECT_TRUE(Contains(result.out, good + ": 完了 3 枚")) << result.out;
    EXPECT_TRUE(Contains(result.out, notAMovie + ": 失敗")) << result.out;
    // No folder is made for a movie that does not open.
    EXPECT_FALSE(std::filesystem::exists(temp / "notes_images"));
    EXPECT_FALSE(std::filesystem::exists(temp / "missing_images"));
}

TEST(BatchExport, AnImageThatCannotBeWrittenIsNamedWithItsReason) {
    TempFolder temp;
    const std::string blocked =
        WriteIndexedMovie(temp.Path(), "blocked", MovieRecipe{.frames = 12});
    const std::string good = WriteIndexedMovie(temp.Path(), "good", MovieRecipe{.frames = 12});
    // A folder stands where the image of frame 4 would go; it is no earlier image.
    const std::filesystem::path folder = temp.Path() / "blocked_images";
    std::filesystem::create_directories(folder / "blocked_000004.jpg");
    const Result result = Stillpick({"--export", "--every", "4", blocked, good});
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(Contains(result.err, blocked + ": 画像を書き出せませんでした: " +
                                         (folder / "blocked_000004.jpg").string() + " ("))
        << result.err;
    EXPECT_TRUE(Contains(result.out, blocked + ": 失敗 (1 枚書き出し済み)")) << result.out;
    EXPECT_EQ(CheckedImageIndices(folder, "blocked", "jpg"), Indices{0});
    EXPECT_EQ(CheckedImageIndices(temp.Path() / "good_images", "good", "jpg"), Grid(0, 11, 4));
}

// A file system of 256 KiB, mounted for the test (skipped where mounting is not allowed).
class FullFileSystem : public ::testing::Test {
protected:
    void SetUp() override {
        mountPoint = temp.Path() / "small";
        std::filesystem::create_directories(mountPoint);
        QProcess mount;
        mount.start(QStringLiteral("mount"),
                    {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                     QStringLiteral("size=256k"), QStringLiteral("tmpfs"),
                     QString::fromStdString(mountPoint.string())});
        mounted = mount.waitForFinished(kProcessLimitMs) &&
                  mount.exitStatus() == QProcess::NormalExit && mount.exitCode() == 0;
        if (!mounted) {
            GTEST_SKIP() << "no tmpfs can be mounted here";
        }
    }
    void TearDown() override {
        if (mounted) {
            QProcess::execute(QStringLiteral("umount"),
                              {QString::fromStdString(mountPoint.string())});
        }
    }
    TempFolder temp;
    std::filesystem::path mountPoint;
    bool mounted = false;
};

TEST_F(FullFileSystem, AFullFolderStopsTheMovieAndLeavesOnlyWholeImages) {
    // 640 x 480 frames at JPEG quality 100: the file system holds a few of them at most.
    const std::string movie = WriteIndexedMovie(
        temp.Path(), "big", MovieRecipe{.frames = 40, .width = 640, .height = 480});
    const Result result =
        Stillpick({"--export", "--every", "1", "--out", mountPoint.string(), movie});
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(
        Contains(result.err, movie + ": 画像を書き出せませんでした: " + mountPoint.string()))
        << result.err;
    const Indices written = CheckedImageIndices(mountPoint, "big", "jpg");
    EXPECT_LT(written.size(), 40u);
    EXPECT_EQ(FileNames(mountPoint).size(), written.size()) << "nothing but whole images";
}

TEST(BatchExport, MoviesOfOneNameIntoOneFolderAreNotMixed) {
    TempFolder temp;
    std::filesystem::create_directories(temp.Path() / "a");
    std::filesystem::create_directories(temp.Path() / "b");
    const std::string first =
        WriteIndexedMovie(temp.Path() / "a", "clip", MovieRecipe{.frames = 6});
    const std::string second =
        WriteIndexedMovie(temp.Path() / "b", "clip", MovieRecipe{.frames = 8});
    const std::string out = temp / "out";
    const Result result = Stillpick({"--export", "--every", "2", "--out", out, first, second});
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(Contains(result.err, second + ": " + first)) << result.err;
    EXPECT_EQ(CheckedImageIndices(out, "clip", "jpg"), Grid(0, 5, 2));
}

TEST(BatchExport, SeveralMoviesAtOnce) {
    TempFolder temp;
    std::vector<std::string> arguments = {"--export", "--jobs", "3", "--every", "3", "--quiet"};
    for (int i = 0; i < 4; ++i) {
        arguments.push_back(
            WriteIndexedMovie(temp.Path(), "m" + std::to_string(i), MovieRecipe{.frames = 20 + i}));
    }
    const Result result = Stillpick(arguments);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "") << "--quiet prints only errors";
    EXPECT_EQ(result.err, "");
    for (int i = 0; i < 4; ++i) {
        const std::string name = "m" + std::to_string(i);
        EXPECT_EQ(CheckedImageIndices(temp.Path() / (name + "_images"), name, "jpg"),
                  Grid(0, 19 + i, 3));
    }
}

TEST(BatchExport, AnInterruptLeavesOnlyWholeImages) {
    TempFolder temp;
    // Long enough that the interrupt arrives while images are still being written.
    const std::string movie = WriteIndexedMovie(temp.Path(), "long", MovieRecipe{.frames = 1500});
    const std::filesystem::path out = temp.Path() / "long_images";
    QProcess process;
    process.setProcessEnvironment(WithoutDisplay());
    process.start(QStringLiteral(STILLPICK_EXECUTABLE),
                  Arguments({"--export", "--every", "1", "--list", movie}));
    ASSERT_TRUE(process.waitForStarted());
    const bool writing = QTest::qWaitFor(
        [&] { return std::filesystem::exists(out) && FileNames(out).size() >= 3; }, kEventWaitMs);
    ASSERT_TRUE(writing);
    ::kill(static_cast<pid_t>(process.processId()), SIGINT);
    ASSERT_TRUE(process.waitForFinished(kProcessLimitMs));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 130);
    const std::string err = process.readAllStandardError().toStdString();
    EXPECT_TRUE(Contains(err, "中断しました")) << err;
    // Every file in the folder is a whole image of the frame its name says, from frame 0 on
    // without a gap.
    const Indices written = CheckedImageIndices(out, "long", "jpg");
    EXPECT_EQ(FileNames(out).size(), written.size() + 1) << "nothing but images and the list";
    ASSERT_FALSE(written.empty());
    // The list names what is on disk.
    Indices listed;
    for (const ListLine& line : ReadFrameListFile(out / "long_frames.csv")) {
        listed.push_back(line.index);
        EXPECT_EQ(line.file, MakeImagePath("", "long", line.index, "jpg"));
    }
    EXPECT_EQ(listed, written);
    EXPECT_LT(written.size(), 1500u);
    EXPECT_EQ(written, Grid(0, static_cast<int>(written.size()) - 1, 1));
}

}  // namespace
}  // namespace testing_support
