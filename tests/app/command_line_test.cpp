// The command line parsed: the movie opened at start, the batch export's options, and opening a
// movie named at start in the real dialog.
#include <gtest/gtest.h>

#include <QLineEdit>

#include "app/app_globals.h"
#include "app/stillpick_app.h"
#include "app/stillpick_dlg.h"
#include "batch/command_line.h"
#include "res/resource.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_movie.h"
#include "texts/open_problem_text.h"

namespace {

using testing_support::MovieRecipe;
using testing_support::TempFolder;

CommandLine Parse(const std::vector<const char*>& arguments) {
    QStringList list{QStringLiteral("stillpick")};
    for (const char* argument : arguments) {
        list.push_back(QString::fromUtf8(argument));
    }
    return ParseCommandLine(list);
}

using Action = CommandLine::Action;

TEST(CommandLineParse, WindowHelpAndVersion) {
    const struct {
        std::vector<const char*> arguments;
        Action action;
        std::string moviePath;
    } cases[] = {
        {{}, Action::Window, ""},
        {{"clip.mp4"}, Action::Window, "clip.mp4"},
        {{"/v/動画 一.mp4"}, Action::Window, "/v/動画 一.mp4"},
        {{"file:///v/%E5%8B%95%E7%94%BB.mp4"}, Action::Window, "/v/動画.mp4"},
        {{"--", "-dash.mp4"}, Action::Window, "-dash.mp4"},
        {{"--help"}, Action::Help, ""},
        {{"clip.mp4", "-h"}, Action::Help, ""},
        {{"--version"}, Action::Version, ""},
        {{"--export", "--help"}, Action::Help, ""},
        {{"--nope"}, Action::UsageError, ""},
        {{"file://elsewhere/v/clip.mp4"}, Action::UsageError, ""},
    };
    for (const auto& c : cases) {
        const CommandLine commandLine = Parse(c.arguments);
        EXPECT_EQ(commandLine.action, c.action) << commandLine.error;
        EXPECT_EQ(commandLine.moviePath, c.moviePath);
        EXPECT_EQ(RunsWithoutWindow(commandLine), c.action != Action::Window);
    }
    EXPECT_EQ(VersionText(), "Stillpick 1.03");
}

TEST(CommandLineParse, BatchOptions) {
    const CommandLine all = Parse({"--export", "--every-seconds=1.5", "--from", "10", "--to", "20",
                                   "--fast", "--format", "png", "--out", "/tmp/o", "--replace",
                                   "--jobs", "3", "--quiet", "a.mp4", "file:///v/b%20c.mkv"});
    ASSERT_EQ(all.action, Action::Export) << all.error;
    const BatchOptions& batch = all.batch;
    EXPECT_EQ(batch.movies, (std::vector<std::string>{"a.mp4", "/v/b c.mkv"}));
    EXPECT_EQ(batch.everySeconds, 1.5);
    EXPECT_FALSE(batch.everyFrames.has_value());
    EXPECT_EQ(batch.fromFrame, 10);
    EXPECT_EQ(batch.toFrame, 20);
    EXPECT_TRUE(batch.fastMode);
    EXPECT_EQ(batch.extension, "png");
    EXPECT_EQ(batch.outFolder, "/tmp/o");
    EXPECT_EQ(batch.earlierImages, EarlierImages::Replace);
    EXPECT_EQ(batch.jobs, 3);
    EXPECT_TRUE(batch.quiet);

    const CommandLine defaults = Parse({"--export", "a.mp4"});
    ASSERT_EQ(defaults.action, Action::Export);
    EXPECT_FALSE(defaults.batch.everyFrames || defaults.batch.everySeconds ||
                 defaults.batch.fromFrame || defaults.batch.toFrame || defaults.batch.extension ||
                 defaults.batch.outFolder);
    EXPECT_FALSE(defaults.batch.fastMode || defaults.batch.quiet);
    EXPECT_EQ(defaults.batch.earlierImages, EarlierImages::Refuse);
    EXPECT_EQ(defaults.batch.jobs, DefaultJobCount());
    EXPECT_EQ(Parse({"--export", "--keep", "a.mp4"}).batch.earlierImages, EarlierImages::Keep);
}

TEST(CommandLineParse, ImageChoices) {
    using Mode = ImageSize::Mode;
    // --export, the options, one movie.
    const auto ParseExport = [](const std::vector<const char*>& options) {
        std::vector<const char*> arguments = {"--export"};
        arguments.insert(arguments.end(), options.begin(), options.end());
        arguments.push_back("a.mp4");
        return Parse(arguments);
    };
    const struct {
        std::vector<const char*> arguments;
        ImageEncoding encoding;
        std::optional<std::string> extension;
    } good[] = {
        {{}, {}, std::nullopt},
        {{"--quality", "1"}, {1, {}, {}}, std::nullopt},
        {{"--quality=100", "--format", "jpg"}, {100, {}, {}}, "jpg"},
        {{"--quality", "75", "--format", "webp"}, {75, {}, {}}, "webp"},
        {{"--size", "1280x720"}, {100, {Mode::FitWithin, 1280, 720}, {}}, std::nullopt},
        {{"--size", "16383X1"}, {100, {Mode::FitWithin, 16383, 1}, {}}, std::nullopt},
        {{"--width", "640", "--format", "png"}, {100, {Mode::Width, 640, 0, true}, {}}, "png"},
        {{"--tonemap", "hable", "--depth", "16", "--format", "png"},
         {100, {}, {ToneMap::Hable, 16}},
         "png"},
        {{"--tonemap=clip", "--depth=8"}, {100, {}, {ToneMap::Clip, 8}}, std::nullopt},
    };
    for (const auto& c : good) {
        const CommandLine parsed = ParseExport(c.arguments);
        ASSERT_EQ(parsed.action, Action::Export) << parsed.error;
        EXPECT_EQ(parsed.batch.encoding, c.encoding);
        EXPECT_EQ(parsed.batch.extension, c.extension);
    }
    const struct {
        std::vector<const char*> arguments;
        const char* message;
    } bad[] = {
        {{"--quality", "0"}, "--quality には 1 から 100 までの整数を指定してください: 0"},
        {{"--quality", "101"}, "--quality には 1 から 100 までの整数を指定してください: 101"},
        {{"--quality", "high"}, "--quality には 1 から 100"},
        {{"--quality", "50.5"}, "--quality には 1 から 100"},
        {{"--quality", "-5"}, "--quality には 1 から 100"},
        {{"--size", "1280"}, "--size には 幅x高さ (それぞれ 1〜16383) を指定してください: 1280"},
        {{"--size", "0x720"}, "--size には"},
        {{"--size", "1280x"}, "--size には"},
        {{"--size", "x720"}, "--size には"},
        {{"--size", "1280x720x3"}, "--size には"},
        {{"--size", "16384x100"}, "--size には"},
        {{"--size", "-1x5"}, "--size には"},
        {{"--width", "0"}, "--width には 1 から 16383 までの整数を指定してください: 0"},
        {{"--width", "20000"}, "--width には 1 から 16383"},
        {{"--width", "wide"}, "--width には"},
        {{"--size", "10x10", "--width", "5"}, "--size と --width は一緒に指定できません"},
        {{"--quality", "5", "--quality", "6"}, "--quality は 1 回だけ指定してください"},
        {{"--format", "gif"}, "--format には jpg"},
        {{"--tonemap", "aces"},
         "--tonemap には mobius、hable、reinhard、clip のどれかを指定してください: aces"},
        {{"--depth", "10"}, "--depth には 8 か 16 を指定してください: 10"},
    };
    for (const auto& c : bad) {
        const CommandLine parsed = ParseExport(c.arguments);
        EXPECT_EQ(parsed.action, Action::UsageError) << c.message;
        EXPECT_EQ(parsed.error.rfind(c.message, 0), 0u) << parsed.error;
    }
    // Without --export, these options are refused as the others are.
    EXPECT_EQ(Parse({"--quality", "50", "a.mp4"}).action, Action::UsageError);
}

TEST(CommandLineParse, UsageNamesEveryOption) {
    const std::string usage = UsageText();
    for (const char* option :
         {"--help", "--version", "--export", "--every <N>", "--every-seconds <S>", "--from <F>",
          "--to <T>", "--fast", "--format <jpg|png|webp|tiff>", "--quality <N>", "--size <WxH>",
          "--width <W>", "--out <DIR>", "--replace", "--keep", "--jobs <N>", "--quiet",
          "--tonemap <OP>", "--depth <8|16>"}) {
        EXPECT_NE(usage.find(option), std::string::npos) << option;
    }
}

class MovieAtStart : public ::testing::Test {
protected:
    void TearDown() override { g_capture.Release(); }

    testing_support::ScriptedPrompts prompts;
    TempFolder temp;
    CStillpickDlg dialog;
};

TEST_F(MovieAtStart, OpensAsATypedPath) {
    const std::string movie =
        testing_support::WriteIndexedMovie(temp.Path(), "空撮", MovieRecipe{.frames = 14}).string();
    OpenMovieAtStart(dialog, movie);
    EXPECT_EQ(dialog.m_moviePath, movie);
    EXPECT_EQ(dialog.m_prevMoviePath, movie);
    EXPECT_EQ(dialog.m_bar.m_maxFrame, 13);
    EXPECT_EQ(dialog.m_outputFolder, temp / "空撮_images");
    EXPECT_EQ(dialog.GetDlgItemText(IDC_OUTPUT_FOLDER), temp / "空撮_images");
    EXPECT_EQ(testing_support::ReadFrameIndex(dialog.m_view.Image()), 0);
}

// Linux names are bytes: a movie whose name is not UTF-8 (Latin-1 here) opens, is shown with a
// replacement character, and its images go beside it under its own bytes.
TEST_F(MovieAtStart, ANameThatIsNotUtf8Opens) {
    const std::filesystem::path folder = temp.Path() / "caf\xe9";
    std::filesystem::create_directory(folder);
    const std::string movie =
        testing_support::WriteIndexedMovie(temp.Path(), "clip", MovieRecipe{.frames = 14}).string();
    const std::string named = (folder / "clip\xff.mp4").string();
    std::filesystem::rename(movie, named);
    OpenMovieAtStart(dialog, named);
    ASSERT_TRUE(g_capture.IsOpened());
    EXPECT_EQ(dialog.m_moviePath, named);
    EXPECT_EQ(dialog.m_bar.m_maxFrame, 13);
    EXPECT_EQ(dialog.GetDlgItemText(IDC_MOVIE_PATH), temp / "caf\uFFFD/clip\uFFFD.mp4");
    EXPECT_EQ(dialog.m_outputFolder, (folder / "clip\xff_images").string());
    // Taken in from the fields again, as before a run, the names keep their bytes.
    dialog.UpdateData(true);
    EXPECT_EQ(dialog.m_moviePath, named);
    EXPECT_EQ(dialog.m_outputFolder, (folder / "clip\xff_images").string());
    EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(MovieAtStart, AFileThatDoesNotOpenIsReportedAsATypedOne) {
    const std::string missing = temp / "missing.mp4";
    OpenMovieAtStart(dialog, missing);
    EXPECT_FALSE(g_capture.IsOpened());
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text, "動画ファイルを開けません\n" + missing + "\n" +
                                            OpenProblemText(OpenProblem::Missing));
    EXPECT_EQ(dialog.GetDlgItemText(IDC_MOVIE_PATH), missing);
    // Leaving the edit again without a change does not try again, as with a typed path.
    EXPECT_EQ(dialog.m_prevMoviePath, missing);
    EXPECT_EQ(dialog.m_outputFolder, "");
}

}  // namespace
