// The command line as job runners and front ends drive it: folders of movies as input, --resume
// after the process was killed at several points (the output byte for byte that of a run never
// killed), --progress json read line by line with a JSON parser, and --manifest against what is
// on disk. The real executable, no display.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>

#include "tests/support/batch_results.h"
#include "tests/support/event_wait.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_movie.h"
#include "tests/support/written_files.h"

namespace testing_support {
namespace {

namespace fs = std::filesystem;
using Indices = std::vector<int>;

// A batch of a few short movies can take long under the sanitizers on a busy machine.
constexpr int kProcessLimitMs = 600000;

// The status stays -1 unless the process ended by itself, which keeps a crash apart from the
// program's own exit codes.
struct Result {
    int status = -1;
    std::string out;
    std::string err;
};

QStringList Arguments(const std::vector<std::string>& arguments) {
    QStringList list;
    for (const std::string& argument : arguments) {
        list.push_back(QString::fromStdString(argument));
    }
    return list;
}

// Returns without waiting, so that a test can send a signal while the export runs. Both display
// variables are taken out of the environment, so a run that needed a screen would fail here even
// on a desktop machine.
void Start(QProcess& process, const std::vector<std::string>& arguments) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(STILLPICK_EXECUTABLE), Arguments(arguments));
}

// Runs the program to its end and collects both channels. QProcess keeps reading them while it
// waits, so a long output does not block the child, and both can be read whole afterwards.
Result Stillpick(const std::vector<std::string>& arguments) {
    QProcess process;
    Start(process, arguments);
    EXPECT_TRUE(process.waitForStarted());
    EXPECT_TRUE(process.waitForFinished(kProcessLimitMs));
    Result result;
    // The exit code means something only after a normal exit; after a crash it must not be taken
    // for a result.
    result.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = process.readAllStandardOutput().toStdString();
    result.err = process.readAllStandardError().toStdString();
    return result;
}

std::vector<std::string> With(std::vector<std::string> arguments,
                              const std::vector<std::string>& more) {
    arguments.insert(arguments.end(), more.begin(), more.end());
    return arguments;
}

// A file that can't be opened reads as an empty string. ReadJsonFile then reports it as a parse
// error.
std::string ReadWhole(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// Every file below `folder` with its bytes.
std::map<std::string, std::string> Tree(const fs::path& folder) {
    // Keyed by the path below the folder, so comparing two trees finds a missing file, an extra
    // one and a changed byte alike.
    std::map<std::string, std::string> tree;
    for (const std::string& file : AllFilesBelow(folder)) {
        tree[file] = ReadWhole(folder / file);
    }
    return tree;
}

// Each line of `text` as a JSON object; a line that is none fails the test.
std::vector<QJsonObject> JsonLines(const std::string& text) {
    std::vector<QJsonObject> events;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        EXPECT_NE(end, std::string::npos) << "the last line ends in a line break";
        // An unfinished last line has already failed the check above, but it is still parsed up to
        // the end of the text. The position then moves past the size, which ends the loop.
        end = end == std::string::npos ? text.size() : end;
        const QByteArray line = QByteArray::fromStdString(text.substr(at, end - at));
        QJsonParseError error{};
        const QJsonDocument document = QJsonDocument::fromJson(line, &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError) << line.toStdString();
        EXPECT_TRUE(document.isObject()) << line.toStdString();
        // A line that is no object adds an empty one, so the checks go on with the lines after it.
        events.push_back(document.object());
        at = end + 1;
    }
    return events;
}

// A parse error fails the test without stopping it. The object returned is then empty, and lookups
// in it give undefined values.
QJsonObject ReadJsonFile(const fs::path& path) {
    QJsonParseError error{};
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray::fromStdString(ReadWhole(path)), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << path;
    return document.object();
}

// A missing key or a value of another type becomes "", so comparing it with an expected word fails
// instead of crashing.
std::string Text(const QJsonValue& value) {
    return value.toString().toStdString();
}

// Made on first use and kept until the process ends. The tests share it, so each export into it
// needs a folder name of its own.
const fs::path& Shared() {
    static const TempFolder folder;
    return folder.Path();
}

// "footage": movies at its top, in subfolders (two "clip.avi" in different ones), a movie
// without an extension, a hidden one, a text and a picture, and an empty subfolder.
const fs::path& Footage() {
    // Built once, by the first caller. Later callers get the same files, so a test that writes
    // beside the movies must work on a copy.
    static const fs::path top = [] {
        const fs::path root = Shared() / "footage";
        for (const char* folder : {"day1", "day2/late", ".cache", "empty"}) {
            fs::create_directories(root / folder);
        }
        const MovieRecipe small{.frames = 12, .width = 96, .height = 72};
        WriteIndexedMovie(root, "top", small);
        WriteIndexedMovie(root / "day1", "clip", small);
        WriteIndexedMovie(root / "day2", "clip",
                          MovieRecipe{.frames = 9, .width = 96, .height = 72});
        // The movie is written under its usual name first and then loses its extension, so the
        // folder scan can't recognise it by name.
        fs::rename(WriteIndexedMovie(root / "day2" / "late", "bare", small),
                   root / "day2" / "late" / "bare");
        WriteIndexedMovie(root / ".cache", "hidden", small);
        std::ofstream(root / "notes.txt") << "not a movie";
        std::ofstream(root / "day1" / "thumb.jpg") << "\xff\xd8\xff";
        return root;
    }();
    return top;
}

// With --out, the path of a movie below the given folder is repeated below the output folder. That
// keeps day1/clip.avi and day2/clip.avi apart although their images have the same names.
TEST(MovieFolders, EachMovieIntoItsOwnFolderTwoOfOneNameNeverShareOne) {
    const fs::path out = Shared() / "folders_out";
    const Result under = Stillpick(
        {"--export", "--recursive", "--every", "4", "--out", out.string(), Footage().string()});
    EXPECT_EQ(under.status, 0) << under.err;
    EXPECT_EQ(under.err, "");
    EXPECT_EQ(CheckedImageIndices(out, "top", "jpg"), Grid(0, 11, 4));
    EXPECT_EQ(CheckedImageIndices(out / "day1", "clip", "jpg"), Grid(0, 11, 4));
    EXPECT_EQ(CheckedImageIndices(out / "day2", "clip", "jpg"), Grid(0, 8, 4));
    EXPECT_EQ(CheckedImageIndices(out / "day2" / "late", "bare", "jpg"), Grid(0, 11, 4));
    // Step 4 takes frames 0, 4 and 8 of a movie with 12 frames and also of the one with 9, so four
    // movies give 12 images.
    EXPECT_EQ(AllFilesBelow(out).size(), 12u)
        << "nothing of the hidden movie, the text, the picture";
    // The summary lines come in the folder's order.
    const std::vector<std::string> order = {"day1/clip.avi", "day2/clip.avi", "day2/late/bare",
                                            "top.avi"};
    std::size_t at = 0;
    for (const std::string& movie : order) {
        // The search starts at the previous hit, so a summary line that came too early is not
        // found and the order is checked as well.
        const std::size_t found = under.out.find((Footage() / movie).string() + ": 完了", at);
        ASSERT_NE(found, std::string::npos) << movie << "\n" << under.out;
        at = found;
    }

    // Without --out, beside each movie; without --recursive only the folder's own level.
    const TempFolder copy;
    // This export writes into the movies' own folder, and Footage() has to stay as it was for the
    // runs after it.
    fs::copy(Footage(), copy.Path() / "footage", fs::copy_options::recursive);
    const Result beside =
        Stillpick({"--export", "--every", "6", (copy.Path() / "footage").string()});
    EXPECT_EQ(beside.status, 0) << beside.err;
    EXPECT_EQ(CheckedImageIndices(copy.Path() / "footage" / "top_images", "top", "jpg"),
              Grid(0, 11, 6));
    // This also shows that the subfolders are still without images before the recursive run below.
    EXPECT_FALSE(fs::exists(copy.Path() / "footage" / "day1" / "clip_images"));
    const Result recursive =
        Stillpick({"--export", "--recursive", "--every", "6", (copy.Path() / "footage").string()});
    EXPECT_EQ(recursive.status, 1) << "top's folder holds images now: skipped";
    EXPECT_EQ(CheckedImageIndices(copy.Path() / "footage" / "day1" / "clip_images", "clip", "jpg"),
              Grid(0, 11, 6));
    EXPECT_EQ(CheckedImageIndices(copy.Path() / "footage" / "day2" / "clip_images", "clip", "jpg"),
              Grid(0, 8, 6));
    EXPECT_EQ(CheckedImageIndices(copy.Path() / "footage" / "day2" / "late" / "bare_images", "bare",
                                  "jpg"),
              Grid(0, 11, 6));

    // A folder without a movie is told, and makes the status 1; the other arguments are done.
    const fs::path alone = Shared() / "empty_out";
    const Result empty =
        Stillpick({"--export", "--every", "6", "--out", alone.string(),
                   (Footage() / "empty").string(), (Footage() / "top.avi").string()});
    EXPECT_EQ(empty.status, 1);
    EXPECT_TRUE(Contains(empty.err, "フォルダに動画がありません")) << empty.err;
    EXPECT_EQ(CheckedImageIndices(alone, "top", "jpg"), Grid(0, 11, 6));
}

// Two movies into one folder, the frame list too, one movie at a time: the runs killed below
// are resumed into what this run writes.
class ResumeTest : public ::testing::Test {
protected:
    // With 600 frames each, the movies take long enough for a run to be caught halfway. Command()
    // reads this path, so it may be called only between this setup and the teardown.
    static void SetUpTestSuite() {
        movies = new fs::path(Shared() / "resume_movies");
        fs::create_directories(*movies);
        const MovieRecipe recipe{.frames = 600};
        WriteIndexedMovie(*movies, "first", recipe);
        WriteIndexedMovie(*movies, "second", recipe);
    }
    static void TearDownTestSuite() {
        delete movies;
        movies = nullptr;
    }

    // The first run and the resuming run use the same command, since --resume also works in a
    // folder that has nothing to resume. One job makes the second movie wait for the first, which
    // the kill points rely on.
    static std::vector<std::string> Command(const fs::path& out, const char* every = "2") {
        return {"--export", "--resume", "--list", "--jobs",     "1",
                "--every",  every,      "--out",  out.string(), movies->string()};
    }

    // The reference export runs once, when a test first asks for it, so the tests can run in any
    // order or alone. The lambda returns a value, so it has to use EXPECT: a gtest ASSERT returns
    // without one.
    static const std::map<std::string, std::string>& Reference() {
        static const std::map<std::string, std::string> reference = [] {
            const fs::path out = Shared() / "resume_reference";
            const Result result = Stillpick(Command(out));
            EXPECT_EQ(result.status, 0) << result.err;
            return Tree(out);
        }();
        return reference;
    }

    // Owned by the suite: set in SetUpTestSuite, deleted and set back to null in
    // TearDownTestSuite.
    static fs::path* movies;
};
fs::path* ResumeTest::movies = nullptr;

// This is also polled while an export runs. ReadJsonFile fails the test on a parse error, so the
// record must be complete JSON whenever it can be seen under its name.
std::string RecordState(const fs::path& record) {
    return Text(ReadJsonFile(record)["state"]);
}

TEST_F(ResumeTest, AnUninterruptedRunWritesEveryImageTheListsAndTheRecords) {
    // Called first because it creates the folder that the checks below read.
    const std::map<std::string, std::string>& reference = Reference();
    const fs::path out = Shared() / "resume_reference";
    EXPECT_EQ(CheckedImageIndices(out, "first", "jpg"), Grid(0, 599, 2));
    EXPECT_EQ(CheckedImageIndices(out, "second", "jpg"), Grid(0, 599, 2));
    // Step 2 takes 300 of the 600 frames of each movie. The four other files are two frame lists
    // and two records.
    EXPECT_EQ(reference.size(), 600u + 4u);
    EXPECT_EQ(RecordState(out / ".first.stillpick"), "done");
    EXPECT_EQ(RecordState(out / ".second.stillpick"), "done");
    // Again: nothing is written, both are told as done before.
    const Result again = Stillpick(Command(out));
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_TRUE(Contains(again.out, "書き出し済み 300 枚")) << again.out;
    // The repeated run must leave the same set of files with the same bytes, the records included.
    EXPECT_EQ(Tree(out), reference);
}

// Each case exports into a fresh folder, waits for its point, kills the process and runs the same
// command again. The result must equal the reference tree, so a leftover temporary file fails the
// test as much as a missing image.
TEST_F(ResumeTest, KilledAtAnyPointAndResumedTheOutputIsByteForByteTheSame) {
    const struct {
        const char* name;
        // True once the run has come to the point at which it is killed.
        std::function<bool(const fs::path& out)> reached;
    } cases[] = {
        {"the first record written",
         [](const fs::path& out) { return fs::exists(out / ".first.stillpick"); }},
        {"images of the first movie written",
         [](const fs::path& out) { return FileNames(out).size() >= 20; }},
        {"the first movie done",
         [](const fs::path& out) {
             return fs::exists(out / ".first.stillpick") &&
                    RecordState(out / ".first.stillpick") == "done";
         }},
        {"images of the second movie written",
         [](const fs::path& out) { return fs::exists(out / "second_000020.jpg"); }},
    };
    const std::map<std::string, std::string>& reference = Reference();
    int run = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path out = Shared() / ("resume_killed" + std::to_string(++run));
        QProcess process;
        Start(process, Command(out));
        ASSERT_TRUE(process.waitForStarted());
        ASSERT_TRUE(QTest::qWaitFor([&] { return c.reached(out); }, kEventWaitMs));
        ::kill(static_cast<pid_t>(process.processId()), SIGKILL);
        // SIGKILL can't be caught, so the program had no chance to tidy up, and the resumed run
        // has only what was on disk. Waiting here makes sure that the old process is gone before
        // the new one uses the folder.
        ASSERT_TRUE(process.waitForFinished(kProcessLimitMs));
        // A crash exit shows that the signal ended the run. A run that had finished by itself
        // would give a normal exit.
        EXPECT_EQ(process.exitStatus(), QProcess::CrashExit);
        // Were the tree already complete, the resumed run would have nothing to do and the case
        // would prove nothing.
        EXPECT_NE(Tree(out), reference) << "killed before the end";

        const Result resumed = Stillpick(Command(out));
        EXPECT_EQ(resumed.status, 0) << resumed.err;
        EXPECT_EQ(Tree(out), reference);
        // The counter starts at 1, so this covers the third and fourth cases. In both, the first
        // movie was done before the kill and must be told as already written, not exported again.
        if (run >= 3) {
            EXPECT_TRUE(Contains(resumed.out, (*movies / "first.avi").string() + ": 書き出し済み"))
                << resumed.out;
        }
    }
}

// The records left by a step of 3 don't fit a command with step 2, so both movies are exported
// again. Images that only the old step took, such as frame 3, must be gone at the end, or the tree
// would differ from the reference.
TEST_F(ResumeTest, OtherSettingsRedoTheMovieFromScratch) {
    const fs::path out = Shared() / "resume_other";
    const Result before = Stillpick(Command(out, "3"));
    ASSERT_EQ(before.status, 0) << before.err;
    EXPECT_EQ(CheckedImageIndices(out, "first", "jpg"), Grid(0, 599, 3));
    // Someone else's image in the folder stays, as --keep would leave it.
    std::ofstream(out / "holiday.jpg") << "someone else's";
    // The command has no --keep, so the foreign picture alone is enough to refuse the export.
    const Result refused = Stillpick(Command(out));
    EXPECT_EQ(refused.status, 1) << "an earlier image not of this export";
    const Result after = Stillpick(With(Command(out), {"--keep"}));
    EXPECT_EQ(after.status, 0) << after.err;
    // The reference has no such file, so it has to go before the trees are compared. If --keep had
    // not left it there, remove() would just return false.
    fs::remove(out / "holiday.jpg");
    EXPECT_EQ(Tree(out), Reference());
}

// Two jobs run at once, so the events of different movies may be mixed. The order is therefore
// checked for each movie by its path: one start, then progress that doesn't fall, then one end.
TEST(ProgressJson, EveryLineIsJsonPercentRisingAndOneEndPerMovie) {
    const TempFolder temp;
    const fs::path folder = temp.Path() / "in";
    fs::create_directories(folder);
    WriteIndexedMovie(folder, "a", MovieRecipe{.frames = 300, .width = 160, .height = 120});
    WriteIndexedMovie(folder, "b", MovieRecipe{.frames = 40, .width = 160, .height = 120});
    fs::rename(WriteZeroedIndexedMovie(temp.Path()), folder / "c_damaged.avi");
    std::ofstream(folder / "d_broken.mp4") << "no movie inside";
    const Result result =
        Stillpick({"--export", "--progress", "json", "--jobs", "2", "--every", "1", "--out",
                   (temp.Path() / "out").string(), folder.string()});
    EXPECT_EQ(result.status, 1) << "the broken one";
    // The whole error channel goes through the parser, so a plain text warning among the events
    // would fail the test.
    const std::vector<QJsonObject> events = JsonLines(result.err);
    // The checks after the loop read events.back(), which needs at least one event.
    ASSERT_FALSE(events.empty());
    std::map<std::string, int> percent;
    std::map<std::string, int> starts;
    std::map<std::string, QJsonObject> ends;
    int progressLines = 0;
    for (const QJsonObject& event : events) {
        const std::string kind = Text(event["event"]);
        const std::string movie = Text(event["movie"]);
        if (kind == "start") {
            ++starts[movie];
            // A start that comes after the movie's end is an error. A second start before it shows
            // at the next progress or end event, where the count must be 1.
            EXPECT_EQ(ends.count(movie), 0u) << movie;
        } else if (kind == "progress" || kind == "end") {
            EXPECT_EQ(starts[movie], 1) << movie;
            // A missing percent becomes -1 and fails the next check, because the map starts each
            // movie at 0.
            const int now = event["percent"].toInt(-1);
            EXPECT_GE(now, percent[movie]) << movie;
            EXPECT_LE(now, 100);
            percent[movie] = now;
            for (const char* figure : {"images", "frames", "fps"}) {
                EXPECT_TRUE(event[figure].isDouble()) << figure;
            }
            // The time left may be null, but the key must be there: Qt gives an undefined value
            // for a missing key, and isNull() is false for that.
            EXPECT_TRUE(event["secondsLeft"].isDouble() || event["secondsLeft"].isNull());
            if (kind == "end") {
                EXPECT_EQ(ends.count(movie), 0u) << "one end per movie: " << movie;
                ends[movie] = event;
            } else {
                ++progressLines;
            }
        } else {
            EXPECT_TRUE(kind == "message" || kind == "finish") << kind;
        }
    }
    // The movie that can't be opened gets an end event too, so four files give four ends.
    ASSERT_EQ(ends.size(), 4u) << result.err;
    // The events name a movie by its full path. A name that is not in the map gives an empty
    // object, and the comparisons with it fail.
    const auto end = [&](const char* name) { return ends[(folder / name).string()]; };
    EXPECT_EQ(Text(end("a.avi")["status"]), "done");
    EXPECT_EQ(end("a.avi")["percent"].toInt(), 100);
    EXPECT_EQ(end("a.avi")["images"].toInt(), 300);
    EXPECT_EQ(end("a.avi")["exit"].toInt(), 0);
    EXPECT_EQ(Text(end("b.avi")["status"]), "done");
    EXPECT_EQ(Text(end("c_damaged.avi")["status"]), "done");
    // Frames that can't be read don't make the movie fail: its status is "done", and the count
    // tells of them.
    EXPECT_GT(end("c_damaged.avi")["unreadable"].toInt(), 0);
    EXPECT_EQ(Text(end("d_broken.mp4")["status"]), "failed");
    EXPECT_EQ(end("d_broken.mp4")["exit"].toInt(), 1);
    EXPECT_GT(progressLines, 0);
    // The finish event closes the stream and carries the exit status of the whole run, here 1
    // because one of the four movies failed.
    EXPECT_EQ(Text(events.back()["event"]), "finish");
    EXPECT_EQ(events.back()["exit"].toInt(), 1);
    // Why the broken one failed, as a message event.
    EXPECT_TRUE(Contains(result.err, "d_broken.mp4")) << result.err;
}

// The manifest, read back, against what is on disk: the damaged movie's frames that could not
// be read and the failed one's status, told beside the movies done.
TEST(Manifest, TellsWhatIsOnDiskAndEachMoviesStatus) {
    const TempFolder temp;
    const fs::path folder = temp.Path() / "in";
    fs::create_directories(folder);
    WriteIndexedMovie(folder, "good", MovieRecipe{.frames = 30, .width = 160, .height = 120});
    fs::rename(WriteZeroedIndexedMovie(temp.Path()), folder / "hurt.avi");
    std::ofstream(folder / "junk.mov") << "no movie inside";
    const fs::path manifestPath = temp.Path() / "manifest.json";
    const fs::path out = temp.Path() / "out";
    // Step 7 takes frames 0, 7, 14, 21 and 28 of the good movie's 30.
    const Result result =
        Stillpick({"--export", "--list", "--every", "7", "--manifest", manifestPath.string(),
                   "--out", out.string(), folder.string()});
    EXPECT_EQ(result.status, 1) << result.err;
    const QJsonObject manifest = ReadJsonFile(manifestPath);
    EXPECT_EQ(manifest["exit"].toInt(), 1);
    EXPECT_FALSE(manifest["interrupted"].toBool());
    // The manifest explains its own status numbers: the number, written as text, is the key to a
    // description.
    EXPECT_FALSE(manifest["exitStatuses"]["1"].toString().isEmpty());
    const QJsonArray movies = manifest["movies"].toArray();
    ASSERT_EQ(movies.size(), 3);
    // Looking the movies up by file name keeps the checks below free of the order in which the
    // manifest lists them.
    std::map<std::string, QJsonObject> byName;
    for (const QJsonValue movie : movies) {
        byName[fs::path(Text(movie["movie"])).filename().string()] = movie.toObject();
    }
    for (const char* name : {"good", "hurt"}) {
        SCOPED_TRACE(name);
        const QJsonObject movie = byName[std::string(name) + ".avi"];
        EXPECT_EQ(Text(movie["status"]), "done");
        EXPECT_EQ(movie["exit"].toInt(), 0);
        EXPECT_EQ(Text(movie["folder"]), out.string());
        EXPECT_EQ(movie["settings"]["every"].toInt(), 7);
        EXPECT_TRUE(movie["settings"]["list"].toBool());
        // Every image told is on disk, holding the frame told, at the time the list gives it;
        // every image on disk is told.
        std::map<int, double> listed;
        for (const ListLine& line : ReadFrameListFile(out / (std::string(name) + "_frames.csv"))) {
            listed[line.index] = line.seconds;
        }
        Indices told;
        for (const QJsonValue image : movie["images"].toArray()) {
            const int frame = image["frame"].toInt();
            told.push_back(frame);
            EXPECT_EQ(ReadImageFileIndex(out / Text(image["file"])), frame);
            // Without this stop, listed[frame] would add a missing frame with time 0, and the next
            // line would compare against that.
            ASSERT_EQ(listed.count(frame), 1u) << frame;
            EXPECT_NEAR(image["time"].toDouble(), listed[frame], 1e-6);
        }
        // This is the other direction: an image on disk that the manifest leaves out makes the two
        // lists differ.
        EXPECT_EQ(told, CheckedImageIndices(out, name, "jpg"));
        // The walk is a part of the whole time, so the total can't be shorter.
        EXPECT_GE(movie["timings"]["seconds"].toDouble(),
                  movie["timings"]["walkSeconds"].toDouble());
        EXPECT_EQ(Text(movie["timings"]["ended"]).back(), 'Z');
    }
    const QJsonObject hurt = byName["hurt.avi"];
    EXPECT_GT(hurt["unreadable"]["count"].toInt(), 0);
    const Indices written = CheckedImageIndices(out, "hurt", "jpg");
    const std::string list = ReadWhole(out / "hurt_frames.csv");
    // An empty list would let the loop below pass without checking one frame.
    ASSERT_FALSE(hurt["unreadable"]["frames"].toArray().isEmpty());
    for (const QJsonValue value : hurt["unreadable"]["frames"].toArray()) {
        const int frame = value.toInt();
        EXPECT_EQ(std::find(written.begin(), written.end(), frame), written.end()) << frame;
        // Its index and empty fields, the colour column's too.
        EXPECT_TRUE(Contains(list, "\n" + std::to_string(frame) + ",,,,\n")) << frame;
    }
    // The failed movie keeps its entry in the manifest, with its own exit status and an empty list
    // of images.
    EXPECT_EQ(Text(byName["junk.mov"]["status"]), "failed");
    EXPECT_EQ(byName["junk.mov"]["exit"].toInt(), 1);
    EXPECT_TRUE(byName["junk.mov"]["images"].toArray().isEmpty());
}

// The export is stopped by SIGINT, which a program can handle, unlike the SIGKILL of the resume
// tests. It must end in order, write the manifest and leave no temporary files. At step 1 the 1500
// frames give the signal time to arrive before the end.
TEST(Manifest, IsWrittenAfterAnInterruptToo) {
    const TempFolder temp;
    const std::string movie =
        WriteIndexedMovie(temp.Path(), "long", MovieRecipe{.frames = 1500}).string();
    const fs::path out = temp.Path() / "out";
    const fs::path manifestPath = temp.Path() / "manifest.json";
    QProcess process;
    Start(process, {"--export", "--every", "1", "--manifest", manifestPath.string(), "--out",
                    out.string(), movie});
    ASSERT_TRUE(process.waitForStarted());
    // Waiting for three files makes sure that the interrupted run has images to tell of.
    ASSERT_TRUE(QTest::qWaitFor([&] { return FileNames(out).size() >= 3; }, kEventWaitMs));
    ::kill(static_cast<pid_t>(process.processId()), SIGINT);
    ASSERT_TRUE(process.waitForFinished(kProcessLimitMs));
    // 130 is the shell's usual status for a process ended by SIGINT: 128 plus signal number 2. The
    // manifest and the movie's entry must give the same number.
    EXPECT_EQ(process.exitCode(), 130);
    const QJsonObject manifest = ReadJsonFile(manifestPath);
    EXPECT_TRUE(manifest["interrupted"].toBool());
    EXPECT_EQ(manifest["exit"].toInt(), 130);
    const QJsonObject entry = manifest["movies"][0].toObject();
    EXPECT_EQ(Text(entry["status"]), "interrupted");
    EXPECT_EQ(entry["exit"].toInt(), 130);
    Indices told;
    for (const QJsonValue image : entry["images"].toArray()) {
        told.push_back(image["frame"].toInt());
    }
    // The images told must be those on disk, no more and no fewer, although the run was cut off
    // while it was writing.
    EXPECT_EQ(told, CheckedImageIndices(out, "long", "jpg"));
    // The search covers the whole test folder, so it would also find a temporary file left beside
    // the manifest.
    EXPECT_EQ(TemporaryFiles(temp.Path()), std::vector<std::string>{});
}

}  // namespace
}  // namespace testing_support
