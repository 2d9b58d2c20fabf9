// Continuous export on the real dialog, what only it does: image kinds from the settings, the
// question about earlier images, the writers and empty frames skipped.
// What it shares with the clip test is tested over both runs in tests/clip/both_runs_test.cpp.
#include <gtest/gtest.h>

#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <thread>

#include "app/app_globals.h"
#include "images/image_files.h"
#include "images/image_writer_pool.h"
#include "platform/trash.h"
#include "platform/worker_thread.h"
#include "res/resource.h"
#include "tests/support/crafted_movies.h"
#include "tests/support/event_wait.h"
#include "tests/support/pick_movies.h"
#include "tests/support/run_support.h"
#include "tests/support/small_file_system.h"
#include "tests/support/test_movie.h"

namespace testing_support {
namespace {

using platform::MessageAnswer;
using Texts = std::vector<std::string>;

class ExportRun : public RunTest {
protected:
    std::vector<int> Written(const std::string& extension = "jpg") {
        return CheckedImageIndices(out, "walk", extension);
    }
};

// The run's image settings: the list beside the images, written at the end of a whole run and of a
// stopped one (then naming what is on disk), and names carrying the time.
TEST_F(ExportRun, TheFrameListNamesTheImagesOnDiskAfterAWholeRunAndAStop) {
    dialog->m_writeFrameList = true;
    Configure(0, 300, 60, 0);
    dialog->OnStartExport();
    ASSERT_NO_FATAL_FAILURE(WaitForRunEnd());
    std::vector<int> listed;
    for (const ListLine& line : ReadFrameListFile(out / "walk_frames.csv")) {
        listed.push_back(line.index);
        // The movie runs at 30 frames per second; an MJPEG movie's frames are all keyframes.
        EXPECT_NEAR(line.seconds, line.index / 30.0, 1e-6);
        EXPECT_TRUE(line.keyframe);
        EXPECT_EQ(line.file, MakeImagePath("", "walk", line.index, "jpg"));
    }
    EXPECT_EQ(listed, Written());
    EXPECT_EQ(listed, (std::vector<int>{0, 60, 120, 180, 240, 300}));

    // Stopped while the worker is held before frame 100: the list names the two images on disk.
    std::filesystem::remove_all(out);
    Configure(0, 300, 60, 0);
    HoldAt(recorder, 100);
    dialog->OnStartExport();
    ASSERT_TRUE(recorder.WaitUntilHeld());
    const auto deadline = std::chrono::steady_clock::now() + kEventWait;
    while (FileNames(out).size() < 2 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    dialog->OnAbortExport();
    recorder.Release();
    ASSERT_NO_FATAL_FAILURE(WaitForRunEnd());
    listed.clear();
    for (const ListLine& line : ReadFrameListFile(out / "walk_frames.csv")) {
        listed.push_back(line.index);
    }
    EXPECT_EQ(listed, (std::vector<int>{0, 60}));
    EXPECT_EQ(FileNames(out),
              (std::vector<std::string>{"walk_000000.jpg", "walk_000060.jpg", "walk_frames.csv"}));
    EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(ExportRun, NamesFollowThePatternAndAPatternThatCouldLeaveTheFolderWritesNothing) {
    dialog->m_namePattern = "{time}_{frame}";
    Configure(0, 100, 45, 0);
    dialog->OnStartExport();
    ASSERT_NO_FATAL_FAILURE(WaitForRunEnd());
    EXPECT_EQ(FileNames(out), (std::vector<std::string>{"00-00-00.000_0.jpg", "00-00-01.500_45.jpg",
                                                        "00-00-03.000_90.jpg"}));
    EXPECT_EQ(ReadImageFileIndex(out / "00-00-01.500_45.jpg"), 45);
    // The single-frame export names its image the same way.
    dialog->m_bar.m_curFrame = 31;
    dialog->OnExportOneFrame();
    ASSERT_TRUE(WaitForPreview(*dialog));
    EXPECT_EQ(ReadImageFileIndex(out / "00-00-01.033_31.jpg"), 31);
    ASSERT_TRUE(prompts.messages.empty());

    for (const char* pattern : {"../{frame}", "{name}", "a/{time}"}) {
        SCOPED_TRACE(pattern);
        std::filesystem::remove_all(out);
        dialog->m_namePattern = pattern;
        prompts.messages.clear();
        dialog->OnStartExport();
        ASSERT_EQ(prompts.messages.size(), 1u);
        EXPECT_NE(prompts.messages.front().text.find("画像の名前の型"), std::string::npos)
            << prompts.messages.front().text;
        EXPECT_FALSE(dialog->HasWorker());
        EXPECT_FALSE(std::filesystem::exists(out));
        EXPECT_FALSE(std::filesystem::exists(out.parent_path() / "0.jpg"));
    }
}

// The window's picks: the fast-mode box greyed while a pick looks at every frame, and the frames
// kept whatever the box said, with the list naming them.
TEST_F(ExportRun, PicksInTheWindowKeepTheFramesTheMoviesAreMadeFor) {
    if (!HasFfmpegEncoder("libx264")) {
        GTEST_SKIP() << "ffmpeg has no encoder libx264";
    }
    QAbstractButton* fastBox = dialog->DlgItem<QAbstractButton>(IDC_FAST_MODE);
    const struct {
        FramePick::Mode mode;
        PickMovie movie;
        double interval;
    } cases[] = {
        {FramePick::Mode::Sharpest, SharpestMovie(temp.Path()), 12},
        {FramePick::Mode::Shots, ShotsMovie(temp.Path()), 1},
        {FramePick::Mode::Distinct, StillsMovie(temp.Path()), 1},
    };
    for (const auto& c : cases) {
        const std::string name = c.movie.path.stem().string();
        SCOPED_TRACE(name);
        FramePick pick;
        pick.mode = c.mode;
        dialog->SetPick(pick);
        EXPECT_FALSE(fastBox->isEnabled());
        dialog->m_writeFrameList = true;
        OpenMovie(c.movie.path);
        ASSERT_TRUE(WaitForFrameCount(*dialog));
        SetOutputFolder(out);
        for (const int fast : {0, 1}) {
            std::filesystem::remove_all(out);
            Configure(0, dialog->m_bar.m_maxFrame, c.interval, fast);
            dialog->OnStartExport();
            ASSERT_NO_FATAL_FAILURE(WaitForRunEnd());
            EXPECT_EQ(CheckedImageIndices(out, name, "jpg"), c.movie.expected) << fast;
            std::vector<int> listed;
            for (const ListLine& line : ReadFrameListFile(out / (name + "_frames.csv"))) {
                listed.push_back(line.index);
            }
            EXPECT_EQ(listed, c.movie.expected);
        }
    }
    dialog->SetPick(FramePick{});
    EXPECT_TRUE(fastBox->isEnabled());
    EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(ExportRun, AStepBelowOneOnTheBarIsRaisedToOneWhenTheRunStarts) {
    for (const double interval : {0.0, -5.0, 60.0}) {
        SCOPED_TRACE(interval);
        std::filesystem::remove_all(out);
        dialog->m_bar.m_stepFrames = 0;
        Configure(10, 14, interval, 0);
        dialog->OnStartExport();
        ASSERT_NO_FATAL_FAILURE(WaitForRunEnd());
        EXPECT_EQ(dialog->m_bar.m_stepFrames, 1);
    }
}

TEST_F(ExportRun, ASingleFrameRequestTheRunDidNotReachIsWrittenAtItsEnd) {
    // A request left when the run's end arrives: written as a plain single-frame export of the
    // frame under the position line.
    Configure(0, 61, 60, 0);
    dialog->OnStartExport();
    ASSERT_NO_FATAL_FAILURE(WaitForRunEnd());
    EXPECT_EQ(Written(), (std::vector<int>{0, 60}));
    dialog->m_bar.m_curFrame = 33;
    g_saveNow = true;
    platform::PostEvent(dialog.get(), WM_EXPORT_ENDED);
    QCoreApplication::processEvents();
    EXPECT_FALSE(g_saveNow);
    ASSERT_TRUE(WaitForPreview(*dialog));
    EXPECT_EQ(Written(), (std::vector<int>{0, 33, 60}));
    EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(ExportRun, PngFromTheSettings) {
    g_imageExt = "png";
    Configure(0, 130, 60, 1);
    dialog->OnStartExport();
    ASSERT_NO_FATAL_FAILURE(WaitForRunEnd());
    EXPECT_EQ(Written("png"), (std::vector<int>{0, 60, 120}));
    EXPECT_EQ(FileNames(out).size(), 3u);
}

TEST_F(ExportRun, ExtensionsThatCannotBeWrittenStopTheRunWithAMessage) {
    // Folders named like the start of the images' names would let a '/' in the extension lead
    // out of the output folder.
    for (const char* name : {"walk_000000.", "walk_000060.", "walk_000120."}) {
        std::filesystem::create_directories(out / name);
    }
    const struct {
        const char* extension;
        std::string reason;
    } cases[] = {
        {"xyz", "この形式の画像は書き出せません（.xyz）"},
        {"", "この形式の画像は書き出せません（.）"},
        {"/../../escaped.jpg", "画像の名前が作れません（拡張子: /../../escaped.jpg）"},
        {"/x.png", "画像の名前が作れません（拡張子: /x.png）"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.extension);
        HandoffRecorder runRecorder;
        g_run.Handoff().SetObserver(&runRecorder);
        prompts.messages.clear();
        g_imageExt = c.extension;
        Configure(0, 130, 60, 0);
        dialog->OnStartExport();
        ASSERT_NO_FATAL_FAILURE(WaitForRunEnd());
        g_run.Handoff().SetObserver(nullptr);

        // The first image stops the run before it reads on; no count claims it, and nothing
        // appears anywhere.
        EXPECT_EQ(runRecorder.Texts(), Texts{});
        for (const int shown : runRecorder.Frames()) {
            EXPECT_EQ(shown, 0);
        }
        EXPECT_EQ(dialog->m_bar.m_curFrame, 0);
        EXPECT_EQ(AllFilesBelow(temp.Path()), Texts{});
        ASSERT_EQ(prompts.messages.size(), 1u);
        EXPECT_NE(prompts.messages[0].text.find(c.reason), std::string::npos)
            << prompts.messages[0].text;
        // The path it concerns, the image's or, with no name to be made, the folder's.
        EXPECT_EQ(prompts.messages[0].text.rfind("画像を書き出せませんでした\n" + out.string(), 0),
                  0u)
            << prompts.messages[0].text;
        EXPECT_NE(prompts.messages[0].text.find("\n書き出した画像: 0 枚"), std::string::npos);
        EXPECT_EQ(prompts.messages[0].icon, platform::MessageIcon::Exclamation);
    }
}

// The earlier files a trash holds: name in the trash (Qt adds "-0001" and the like to a name
// already there) to content, each with the note a file manager puts it back by.
std::map<std::string, std::string> Trashed(const std::filesystem::path& trash) {
    std::map<std::string, std::string> trashed;
    if (!std::filesystem::is_directory(trash / "files")) {
        return trashed;
    }
    for (const auto& entry : std::filesystem::directory_iterator(trash / "files")) {
        const std::string name = entry.path().filename().string();
        if (std::filesystem::exists(trash / "info" / (name + ".trashinfo"))) {
            std::ifstream in(entry.path());
            trashed[name] = std::string(std::istreambuf_iterator<char>(in), {});
        }
    }
    return trashed;
}

constexpr const char* kQuestionStart =
    "出力先フォルダに既存の画像ファイルが3個あります（jpg 2個、png 1個）\n";

TEST_F(ExportRun, EarlierImagesQuestion) {
    const Texts mixed = {"a.jpg", "b.PNG", "c.Jpg", "d.jpeg", "e.bmp"};
    const struct {
        MessageAnswer answer;
        bool runs;
        Texts remaining;  // of the earlier files
    } cases[] = {
        {MessageAnswer::Yes, true, {"c.Jpg", "d.jpeg", "e.bmp"}},
        {MessageAnswer::No, true, mixed},
        {MessageAnswer::Cancel, false, mixed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.answer));
        std::filesystem::remove_all(out);
        std::filesystem::create_directories(out / "sub");
        for (const std::string& name : mixed) {
            std::ofstream(out / name) << name;
        }
        std::ofstream(out / "sub" / "f.jpg") << "f";
        // An earlier image under the name of a new one: replaced when kept.
        std::ofstream(out / "walk_000000.jpg") << "old";
        const std::optional<std::string> trash = platform::TrashFor(out.string());
        ASSERT_TRUE(trash.has_value());
        const auto trashedBefore = Trashed(*trash);
        prompts.messages.clear();
        prompts.answers = {c.answer};
        Configure(0, 1, 60, 0);

        dialog->OnStartExport();
        ASSERT_NO_FATAL_FAILURE(WaitForRunEnd());

        // What a Yes moves into the trash: a.jpg, b.PNG and walk_000000.jpg.
        ASSERT_EQ(prompts.messages.size(), 1u);
        EXPECT_EQ(prompts.messages[0].text, std::string(kQuestionStart) + "ゴミ箱に移しますか？");
        EXPECT_EQ(prompts.messages[0].buttons, platform::MessageButtons::YesNoCancel);
        EXPECT_EQ(prompts.messages[0].icon, platform::MessageIcon::Question);
        Texts expected = c.remaining;
        expected.push_back("walk_000000.jpg");
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(FileNames(out), expected);
        EXPECT_TRUE(std::filesystem::exists(out / "sub" / "f.jpg"));
        std::map<std::string, std::string> trashedNow;
        for (const auto& [name, content] : Trashed(*trash)) {
            if (trashedBefore.count(name) == 0) {
                trashedNow[name.substr(0, name.find('-'))] = content;
            }
        }
        if (c.answer == MessageAnswer::Yes) {
            EXPECT_EQ(trashedNow,
                      (std::map<std::string, std::string>{
                          {"a.jpg", "a.jpg"}, {"b.PNG", "b.PNG"}, {"walk_000000.jpg", "old"}}));
        } else {
            EXPECT_TRUE(trashedNow.empty());
        }
        if (c.runs) {
            EXPECT_EQ(Written(), std::vector<int>{0});
        } else {
            EXPECT_EQ(std::filesystem::file_size(out / "walk_000000.jpg"), 3u);
            EXPECT_TRUE(dialog->IsStopped());
        }
    }
}

TEST_F(ExportRun, EnterOnTheEarlierImagesQuestionKeepsThem) {
    // The real message box: its default button is "いいえ" (keep and export), so Enter keeps the
    // images.
    std::filesystem::create_directories(out);
    std::ofstream(out / "a.jpg") << "a";
    platform::Prompts* const scripted = platform::InstallPrompts(nullptr);
    bool defaultIsNo = false;
    const QDeadlineTimer deadline(kEventWaitMs);
    QTimer timer;
    timer.setInterval(20);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) {
            if (deadline.hasExpired()) {
                timer.stop();
            }
            return;
        }
        timer.stop();
        defaultIsNo = box->defaultButton() != nullptr &&
                      box->buttonRole(box->defaultButton()) == QMessageBox::NoRole;
        QTest::keyClick(box, Qt::Key_Return);
    });
    timer.start();
    Configure(0, 1, 60, 0);
    dialog->OnStartExport();
    platform::InstallPrompts(scripted);
    ASSERT_NO_FATAL_FAILURE(WaitForRunEnd());
    EXPECT_TRUE(defaultIsNo);
    EXPECT_TRUE(std::filesystem::exists(out / "a.jpg"));
    EXPECT_EQ(Written(), std::vector<int>{0});
}

TEST_F(ExportRun, EarlierImagesOnAFileSystemWithoutAUsableTrash) {
    // A folder on a file system of its own, away from the home trash. Its trash folder in the way
    // as a file: there is no trash, the question says that Yes deletes, and it does. The trash
    // there but unable to take the files: Yes keeps them and the run does not start, since the
    // run would replace for good what the user was told could be put back.
    const std::filesystem::path top = temp.Path() / "other";
    const SmallFileSystem disk(top, "4m");
    if (!disk.Mounted()) {
        GTEST_SKIP() << "no permission to mount a file system";
    }
    const std::string trashName = ".Trash-" + std::to_string(::getuid());
    const struct {
        const char* inTheWay;  // made a file, below the file system's top
        const char* question;  // the question's last line
        Texts remaining;
        bool runs;
    } cases[] = {
        {"",
         "削除しますか？（このフォルダにはゴミ箱がないため、元に戻せません）",
         {"c.bmp", "walk_000000.jpg"},
         true},
        {"/files", "ゴミ箱に移しますか？", {"a.jpg", "b.png", "c.bmp", "walk_000000.jpg"}, false},
    };
    SetOutputFolder(top / "out");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.inTheWay);
        std::filesystem::remove_all(top / "out");
        std::filesystem::remove_all(top / trashName);
        std::filesystem::create_directories(top / "out");
        for (const char* name : {"a.jpg", "b.png", "c.bmp", "walk_000000.jpg"}) {
            std::ofstream(top / "out" / name) << "old";
        }
        std::filesystem::create_directories((top / (trashName + c.inTheWay)).parent_path());
        std::ofstream(top / (trashName + c.inTheWay)) << "in the way";
        prompts.messages.clear();
        prompts.answers = {MessageAnswer::Yes};
        Configure(0, 1, 60, 0);

        dialog->OnStartExport();
        ASSERT_NO_FATAL_FAILURE(WaitForRunEnd());

        ASSERT_GE(prompts.messages.size(), 1u);
        EXPECT_EQ(prompts.messages[0].text,
                  "出力先フォルダに既存の画像ファイルが3個あります（jpg 2個、png 1個）\n" +
                      std::string(c.question));
        EXPECT_EQ(FileNames(top / "out"), c.remaining);
        if (c.runs) {
            EXPECT_EQ(prompts.messages.size(), 1u);
            EXPECT_EQ(CheckedImageIndices(top / "out", "walk", "jpg"), std::vector<int>{0});
        } else {
            ASSERT_EQ(prompts.messages.size(), 2u);
            EXPECT_EQ(
                prompts.messages[1].text.rfind(
                    "既存の画像をゴミ箱に移せませんでした (3 個)\n" + (top / "out").string() + "/",
                    0),
                0u)
                << prompts.messages[1].text;
            EXPECT_EQ(std::filesystem::file_size(top / "out" / "walk_000000.jpg"), 3u);
        }
    }
}

TEST_F(ExportRun, TheKindTheRunWritesIsAskedAboutToo) {
    // Earlier BMP images would be replaced by a BMP run: the question comes, and Cancel keeps them.
    g_imageExt = "bmp";
    std::filesystem::create_directories(out);
    std::ofstream(out / "walk_000000.bmp") << "old";
    prompts.answers = {MessageAnswer::Cancel};
    Configure(0, 60, 60, 0);
    dialog->OnStartExport();
    EXPECT_FALSE(g_exporting);
    EXPECT_EQ(
        prompts.MessageTexts(),
        Texts{"出力先フォルダに既存の画像ファイルが1個あります（bmp 1個）\nゴミ箱に移しますか？"});
    EXPECT_EQ(std::filesystem::file_size(out / "walk_000000.bmp"), 3u);
}

TEST_F(ExportRun, EveryFrameOfAnIntervalOneRunIsWrittenWholeWhateverTheWriters) {
    std::vector<int> everyFrame;
    for (int i = 0; i <= 150; ++i) {
        everyFrame.push_back(i);
    }
    for (const int writers : {1, 2, 4}) {
        for (const char* extension : {"jpg", "png"}) {
            SCOPED_TRACE(testing::Message() << writers << " writers, " << extension);
            std::filesystem::remove_all(out);
            HandoffRecorder runRecorder;
            g_run.Handoff().SetObserver(&runRecorder);
            g_imageWriters = writers;
            g_imageExt = extension;
            Configure(0, 150, 1, 0);
            dialog->OnStartExport();
            ASSERT_NO_FATAL_FAILURE(WaitForRunEnd());
            g_run.Handoff().SetObserver(nullptr);
            // Each image holds the frame its name says; the texts count them in order.
            EXPECT_EQ(Written(extension), everyFrame);
            EXPECT_EQ(TemporaryFiles(out), Texts{});
            const Texts texts = runRecorder.Texts();
            ASSERT_EQ(texts.size(), everyFrame.size());
            EXPECT_EQ(texts.front(), "1 枚 (0%)");
            EXPECT_EQ(texts.back(), "151 枚 (100%)");
            EXPECT_TRUE(prompts.messages.empty());
        }
    }
    g_imageWriters = 0;
}

// Reads the index of each frame the view paints during a run: a run's frame is painted once, when
// the dialog takes it.
class ShownFrames final : public QObject {
public:
    explicit ShownFrames(const CStillpickDlg& dialog) : m_dialog(dialog) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            const int index = ReadFrameIndex(m_dialog.m_view.Image());
            if (frames.empty() || frames.back() != index) {
                frames.push_back(index);
            }
        }
        return QObject::eventFilter(watched, event);
    }
    std::vector<int> frames;

private:
    const CStillpickDlg& m_dialog;
};

// Every frame written, 900 frames that take a while to decode and encode: the view moves on
// during the run, frame after frame in the movie's order, however the worker's turns fall
// between decoding, converting and waiting for the writers; the worker never waits for it.
TEST_F(ExportRun, TheViewMovesOnDuringALongRunThatWritesEveryFrame) {
    const std::filesystem::path movie = WriteIndexedMovie(
        temp.Path(), "long", MovieRecipe{.frames = 900, .width = 640, .height = 480});
    OpenMovie(movie);
    ASSERT_TRUE(WaitForFrameCount(*dialog));
    ASSERT_EQ(dialog->m_bar.m_maxFrame, 899);
    SetOutputFolder(out);
    Configure(0, 899, 1, 0);
    ShownFrames shown(*dialog);
    dialog->m_view.installEventFilter(&shown);
    dialog->OnStartExport();
    ASSERT_NO_FATAL_FAILURE(WaitForRunEnd());
    dialog->m_view.removeEventFilter(&shown);
    EXPECT_EQ(CheckedImageIndices(out, "long", "jpg").size(), 900u);
    // Many frames along the way, not the first and the last alone, each one the view could read.
    EXPECT_GE(shown.frames.size(), 6u) << testing::PrintToString(shown.frames);
    EXPECT_TRUE(std::is_sorted(shown.frames.begin(), shown.frames.end()))
        << testing::PrintToString(shown.frames);
    EXPECT_GE(shown.frames.front(), 0);
    EXPECT_EQ(shown.frames.back(), 899);
}

TEST_F(ExportRun, TheRunEndsWithTheMovieBeforeTheEndMark) {
    // The movie's last frame is 300: frames 301 to 305 are not there, and the run ends at once.
    Configure(298, 305, 1, 0);
    dialog->OnStartExport();
    ASSERT_NO_FATAL_FAILURE(WaitForRunEnd());
    EXPECT_EQ(Written(), (std::vector<int>{298, 299, 300}));
    EXPECT_EQ(recorder.Texts().size(), 3u);
    // The position follows only the frames that were shown, and stays inside the movie.
    EXPECT_EQ(dialog->m_bar.m_curFrame, 300);
}

}  // namespace
}  // namespace testing_support
