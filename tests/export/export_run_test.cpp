// Continuous export on the real dialog: runs in normal and fast mode, ranges and intervals,
// requests during a run (abort, single frame, moved start mark), settings and folders, and the
// movie opened or the dialog closed while the worker runs.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QTest>
#include <fstream>

#include "export/image_files.h"
#include "res/resource.h"
#include "source/movie_capture.h"
#include "tests/support/event_wait.h"
#include "tests/support/run_support.h"
#include "tests/support/test_movie.h"

namespace testing_support {
namespace {

using platform::MessageAnswer;
using Texts = std::vector<std::string>;

class ExportRun : public RunTest {
protected:
    bool StartEnabled() { return dialog->GetDlgItem(IDC_START_EXPORT)->isEnabled(); }
    bool AbortEnabled() { return dialog->GetDlgItem(IDC_ABORT_EXPORT)->isEnabled(); }
    std::vector<int> Written(const std::string& extension = "jpg") {
        return CheckedImageIndices(out, "walk", extension);
    }
};

const Texts kFiveOfFive = {"1 枚 (0%)", "2 枚 (20%)", "3 枚 (40%)", "4 枚 (60%)", "5 枚 (80%)"};

TEST_F(ExportRun, StepSixtyInNormalAndFastMode) {
    const struct {
        int fastMode;
        int end;
        Texts texts;
    } cases[] = {
        {0, 300, kFiveOfFive},
        {1, 300, kFiveOfFive},
        {1, 290, {"1 枚 (0%)", "2 枚 (21%)", "3 枚 (41%)", "4 枚 (62%)", "5 枚 (83%)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "fast " << c.fastMode << " end " << c.end);
        std::filesystem::remove_all(out);
        HandoffRecorder runRecorder;
        dialog->m_handoff.SetObserver(&runRecorder);
        Configure(0, c.end, 60, c.fastMode);

        dialog->OnStartExport();
        EXPECT_FALSE(StartEnabled());
        EXPECT_TRUE(AbortEnabled());
        ASSERT_NO_FATAL_FAILURE(WaitForRunEnd());

        EXPECT_EQ(Written(), (std::vector<int>{0, 60, 120, 180, 240}));
        EXPECT_EQ(FileNames(out).front(), "walk_000000.jpg");
        EXPECT_EQ(runRecorder.Texts(), c.texts);
        EXPECT_EQ(dialog->m_bar.m_text, "");
        EXPECT_EQ(dialog->m_bar.m_curFrame, 300);
        EXPECT_TRUE(StartEnabled());
        EXPECT_FALSE(AbortEnabled());
        // Normal mode shows every frame of the range, fast mode only the written ones; the view
        // ends on the last one.
        const std::vector<int> shown = runRecorder.Frames();
        EXPECT_EQ(shown.size(), c.fastMode ? 5u : 300u);
        EXPECT_EQ(ReadFrameIndex(dialog->m_view.Image()), shown.back());
        dialog->m_handoff.SetObserver(nullptr);
    }
}

TEST_F(ExportRun, RangesAndIntervals) {
    const struct {
        const char* what;
        int start, end;
        double interval;
        bool seconds;
        std::vector<int> written;
        int startAfter, endAfter;
    } cases[] = {
        {"start on the end mark", 100, 100, 60, false, {}, 100, 100},
        {"reversed marks are put in order", 200, 100, 60, false, {100, 160}, 100, 200},
        {"interval 0 writes every frame", 10, 14, 0, false, {10, 11, 12, 13}, 10, 14},
        {"negative interval writes every frame", 10, 14, -5, false, {10, 11, 12, 13}, 10, 14},
        {"2 seconds at 30 frames per second", 0, 130, 2, true, {0, 60, 120}, 0, 130},
        {"2.5 frames round to 3", 0, 7, 2.5, false, {0, 3, 6}, 0, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(out);
        dialog->m_intervalInSeconds = c.seconds;
        dialog->m_bar.m_stepFrames = 0;
        Configure(c.start, c.end, c.interval, 0);

        dialog->OnStartExport();
        ASSERT_NO_FATAL_FAILURE(WaitForRunEnd());

        EXPECT_EQ(Written(), c.written);
        EXPECT_EQ(dialog->m_bar.m_startFrame, c.startAfter);
        EXPECT_EQ(dialog->m_bar.m_endFrame, c.endAfter);
        EXPECT_EQ(dialog->m_bar.m_stepFrames, 1);
        EXPECT_EQ(dialog->m_bar.m_text, "");
    }
}

TEST_F(ExportRun, AbortSwitchesTheButtonsAtOnceAndNothingIsWrittenAfterTheNextRead) {
    Configure(0, 300, 60, 0);
    recorder.HoldAt(100);
    dialog->OnStartExport();
    ASSERT_TRUE(recorder.WaitUntilHeld());

    dialog->OnAbortExport();
    EXPECT_TRUE(StartEnabled());
    EXPECT_FALSE(AbortEnabled());
    // Start during the Stopping state does nothing.
    dialog->OnStartExport();
    EXPECT_TRUE(dialog->IsStopped());
    recorder.Release();
    ASSERT_NO_FATAL_FAILURE(WaitForRunEnd());

    EXPECT_EQ(Written(), (std::vector<int>{0, 60}));
    EXPECT_EQ(recorder.Frames().back(), 100);
    EXPECT_EQ(recorder.Texts(), (Texts{"1 枚 (0%)", "2 枚 (20%)"}));
    EXPECT_EQ(dialog->m_bar.m_text, "");
    EXPECT_TRUE(StartEnabled());

    // A single-frame request that a stopping worker did not carry out is used up by the first
    // write of the next run, which writes its first frame anyway.
    g_saveNow = true;
    prompts.answers = {MessageAnswer::No};
    Configure(200, 270, 60, 0);
    dialog->OnStartExport();
    ASSERT_NO_FATAL_FAILURE(WaitForRunEnd());
    EXPECT_FALSE(g_saveNow);
    EXPECT_EQ(Written(), (std::vector<int>{0, 60, 200, 260}));
}

TEST_F(ExportRun, SingleFrameDuringARunIsWrittenAtTheNextSaveTestAndRestartsTheGrid) {
    Configure(0, 300, 60, 0);
    recorder.HoldAt(75);
    dialog->OnStartExport();
    ASSERT_TRUE(recorder.WaitUntilHeld());
    dialog->OnExportOneFrame();
    EXPECT_TRUE(g_saveNow);
    recorder.Release();
    ASSERT_NO_FATAL_FAILURE(WaitForRunEnd());

    EXPECT_EQ(Written(), (std::vector<int>{0, 60, 75, 135, 195, 255}));
    EXPECT_EQ(recorder.Texts(), (Texts{"1 枚 (0%)", "2 枚 (20%)", "3 枚 (25%)", "4 枚 (45%)",
                                       "5 枚 (65%)", "6 枚 (85%)"}));
    EXPECT_FALSE(g_saveNow);
}

TEST_F(ExportRun, StartMarkMovedDuringARun) {
    const struct {
        const char* what;
        int newStart;
        std::vector<int> written;
        Texts texts;
    } cases[] = {
        {"to a frame not yet reached",
         100,
         {0, 60, 100, 160, 220, 280},
         {"1 枚 (0%)", "2 枚 (-20%)", "3 枚 (0%)", "4 枚 (30%)", "5 枚 (60%)", "6 枚 (90%)"}},
        // No share of an empty range: the count alone.
        {"onto the end mark",
         300,
         {0, 60, 120, 180, 240},
         {"1 枚 (0%)", "2 枚", "3 枚", "4 枚", "5 枚"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(out);
        HandoffRecorder runRecorder;
        dialog->m_handoff.SetObserver(&runRecorder);
        Configure(0, 300, 60, 0);
        runRecorder.HoldAt(50);
        dialog->OnStartExport();
        ASSERT_TRUE(runRecorder.WaitUntilHeld());
        dialog->m_bar.m_startFrame = c.newStart;
        runRecorder.Release();
        ASSERT_NO_FATAL_FAILURE(WaitForRunEnd());
        dialog->m_handoff.SetObserver(nullptr);

        EXPECT_EQ(Written(), c.written);
        EXPECT_EQ(runRecorder.Texts(), c.texts);
    }
}

TEST_F(ExportRun, PngFromTheSettings) {
    g_imageExt = "png";
    Configure(0, 130, 60, 1);
    dialog->OnStartExport();
    ASSERT_NO_FATAL_FAILURE(WaitForRunEnd());
    EXPECT_EQ(Written("png"), (std::vector<int>{0, 60, 120}));
    EXPECT_EQ(FileNames(out).size(), 3u);
}

TEST_F(ExportRun, ExtensionsThatCannotBeWrittenFailQuietlyAndTheRunGoesOn) {
    // Folders named like the start of the images' names would let a '/' in the extension lead
    // out of the output folder.
    for (const char* name : {"walk_000000.", "walk_000060.", "walk_000120."}) {
        std::filesystem::create_directories(out / name);
    }
    for (const char* extension : {"xyz", "", "/../../escaped.jpg", "/x.png"}) {
        SCOPED_TRACE(extension);
        HandoffRecorder runRecorder;
        dialog->m_handoff.SetObserver(&runRecorder);
        g_imageExt = extension;
        Configure(0, 130, 60, 0);
        dialog->OnStartExport();
        ASSERT_NO_FATAL_FAILURE(WaitForRunEnd());
        dialog->m_handoff.SetObserver(nullptr);

        // The count includes the failed writes; nothing appears anywhere.
        EXPECT_EQ(runRecorder.Texts(), (Texts{"1 枚 (0%)", "2 枚 (46%)", "3 枚 (92%)"}));
        EXPECT_EQ(AllFilesBelow(temp.Path()), Texts{});
        EXPECT_TRUE(prompts.messages.empty());
    }
}

TEST_F(ExportRun, OutputFolders) {
    // A missing folder whose parent exists is made.
    SetOutputFolder(temp.Path() / "made");
    Configure(0, 61, 60, 1);
    dialog->OnStartExport();
    ASSERT_NO_FATAL_FAILURE(WaitForRunEnd());
    EXPECT_EQ(CheckedImageIndices(temp.Path() / "made", "walk", "jpg"), (std::vector<int>{0, 60}));

    // One whose parent is missing is reported, and there is no run.
    SetOutputFolder(temp.Path() / "missing" / "deeper");
    dialog->OnStartExport();
    EXPECT_FALSE(g_exporting);
    EXPECT_EQ(prompts.MessageTexts(), Texts{"出力先フォルダが開けません"});
    EXPECT_EQ(prompts.messages.front().icon, platform::MessageIcon::Exclamation);
    EXPECT_FALSE(std::filesystem::exists(temp.Path() / "missing"));

    // An output path that names a file: the run happens, every write fails, the file stays.
    const std::filesystem::path file = temp.Path() / "a-file";
    std::ofstream(file) << "keep";
    SetOutputFolder(file);
    HandoffRecorder runRecorder;
    dialog->m_handoff.SetObserver(&runRecorder);
    dialog->OnStartExport();
    ASSERT_NO_FATAL_FAILURE(WaitForRunEnd());
    dialog->m_handoff.SetObserver(nullptr);
    EXPECT_EQ(runRecorder.Texts(), (Texts{"1 枚 (0%)", "2 枚 (98%)"}));
    EXPECT_EQ(std::filesystem::file_size(file), 4u);
    EXPECT_EQ(prompts.messages.size(), 1u);
}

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
        prompts.messages.clear();
        prompts.answers = {c.answer};
        Configure(0, 1, 60, 0);

        dialog->OnStartExport();
        ASSERT_NO_FATAL_FAILURE(WaitForRunEnd());

        ASSERT_EQ(prompts.messages.size(), 1u);
        EXPECT_EQ(prompts.messages[0].text,
                  "出力先フォルダに既存のJpgファイルがあります\n削除しますか？");
        EXPECT_EQ(prompts.messages[0].buttons, platform::MessageButtons::YesNoCancel);
        EXPECT_EQ(prompts.messages[0].icon, platform::MessageIcon::Question);
        Texts expected = c.remaining;
        expected.push_back("walk_000000.jpg");
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(FileNames(out), expected);
        EXPECT_TRUE(std::filesystem::exists(out / "sub" / "f.jpg"));
        if (c.runs) {
            EXPECT_EQ(Written(), std::vector<int>{0});
        } else {
            EXPECT_EQ(std::filesystem::file_size(out / "walk_000000.jpg"), 3u);
            EXPECT_TRUE(dialog->IsStopped());
        }
    }
}

TEST_F(ExportRun, OpeningAnotherMovieStopsTheRunAndWaitsForIt) {
    Configure(0, 300, 1, 0);
    dialog->OnStartExport();
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->m_bar.m_curFrame >= 20; }, kEventWaitMs));

    OpenMovie(OtherMovie());
    EXPECT_FALSE(g_exporting);
    EXPECT_TRUE(dialog->IsStopped());
    EXPECT_EQ(g_capture.FrameWidth(), 160);
    const std::vector<int> written = Written();
    QTest::qWait(100);
    EXPECT_EQ(Written(), written);
    ASSERT_FALSE(written.empty());
    // Every frame from the start up to the stop, none skipped.
    EXPECT_EQ(written.back() + 1, static_cast<int>(written.size()));
    EXPECT_EQ(dialog->m_bar.m_text, "");
    EXPECT_TRUE(StartEnabled());
    EXPECT_FALSE(AbortEnabled());
}

TEST_F(ExportRun, ClosingTheDialogStopsTheRunAndWaitsForIt) {
    Configure(0, 300, 1, 0);
    dialog->OnStartExport();
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->m_bar.m_curFrame >= 20; }, kEventWaitMs));
    dialog->close();
    EXPECT_FALSE(g_exporting);
    EXPECT_TRUE(dialog->IsStopped());

    // The same when the dialog object is destroyed while its worker runs.
    dialog = std::make_unique<CStillpickDlg>();
    dialog->Create();
    dialog->show();
    OpenMovie(Movie());
    SetOutputFolder(temp.Path() / "second");
    Configure(0, 300, 1, 0);
    dialog->OnStartExport();
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->m_bar.m_curFrame >= 20; }, kEventWaitMs));
    dialog.reset();
    EXPECT_FALSE(g_exporting);
    const std::vector<int> written = CheckedImageIndices(temp.Path() / "second", "walk", "jpg");
    QTest::qWait(100);
    EXPECT_EQ(CheckedImageIndices(temp.Path() / "second", "walk", "jpg"), written);
}

TEST_F(ExportRun, StartWithoutAMovieReturnsToIdleAndWritesNothing) {
    g_capture.Release();
    SetOutputFolder(temp.Path() / "made");
    Configure(0, 300, 60, 0);
    dialog->OnStartExport();
    ASSERT_NO_FATAL_FAILURE(WaitForRunEnd());
    EXPECT_TRUE(std::filesystem::is_directory(temp.Path() / "made"));
    EXPECT_EQ(FileNames(temp.Path() / "made"), Texts{});
    EXPECT_TRUE(recorder.Texts().empty());
    EXPECT_TRUE(StartEnabled());
    EXPECT_FALSE(AbortEnabled());
}

TEST_F(ExportRun, EmptyFramesPastTheMovieAreSkipped) {
    // The movie's last frame is 300: 301 to 304 read empty, are skipped and not counted.
    Configure(298, 305, 1, 0);
    dialog->OnStartExport();
    ASSERT_NO_FATAL_FAILURE(WaitForRunEnd());
    EXPECT_EQ(Written(), (std::vector<int>{298, 299, 300}));
    EXPECT_EQ(recorder.Texts().size(), 3u);
    // The position follows only the frames that were shown.
    EXPECT_EQ(dialog->m_bar.m_curFrame, 301);
}

}  // namespace
}  // namespace testing_support
