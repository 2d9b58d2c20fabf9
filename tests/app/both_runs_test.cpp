// The continuous export and the clip test walk a range the same way: one table of cases over both
// runs on the real dialog, each case checked against the frames the run wrote (images or clip
// frames, every one read back for the index it carries).
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <thread>

#include "app/stillpick_dlg.h"
#include "res/resource.h"
#include "source/movie_capture.h"
#include "tests/support/dialog_waits.h"
#include "tests/support/event_wait.h"
#include "tests/support/run_support.h"
#include "tests/support/test_movie.h"

namespace testing_support {
namespace {

using Texts = std::vector<std::string>;
using Indices = std::vector<int>;

struct RunKind {
    const char* name;
    int column;  // of the expectations that differ between the runs
    void (CStillpickDlg::*start)();
    const char* unit;  // the word after the count in the progress texts
    // The frames written into the folder, each checked against its index, in order.
    Indices (*written)(const std::filesystem::path& folder);
    // The names of the files that hold them.
    Texts (*files)(const Indices& written);
};

constexpr int kExportColumn = 0;
constexpr int kClipColumn = 1;

const RunKind kKinds[] = {
    {"Export", kExportColumn, &CStillpickDlg::OnStartExport, "枚",
     [](const std::filesystem::path& folder) { return CheckedImageIndices(folder, "walk", "jpg"); },
     [](const Indices& written) {
         Texts names;
         for (const int index : written) {
             char name[32];
             std::snprintf(name, sizeof name, "walk_%06d.jpg", index);
             names.push_back(name);
         }
         return names;
     }},
    {"ClipTest", kClipColumn, &CStillpickDlg::OnClipTest, "フレーム",
     [](const std::filesystem::path& folder) { return ReadClip(folder / "walk.mov").frames; },
     [](const Indices&) { return Texts{"walk.mov"}; }},
};

void PrintTo(const RunKind& kind, std::ostream* out) {
    *out << kind.name;
}

// The frames first, first + step, ... up to and including `last`.
Indices Grid(int first, int last, int step) {
    Indices indices;
    for (int i = first; i <= last; i += step) {
        indices.push_back(i);
    }
    return indices;
}

class BothRuns : public RunTest, public ::testing::WithParamInterface<RunKind> {
protected:
    const RunKind& Kind() const { return GetParam(); }
    void Start() { (dialog.get()->*Kind().start)(); }
    Indices Written() { return Kind().written(out); }
    bool StartEnabled() { return dialog->GetDlgItem(IDC_START_EXPORT)->isEnabled(); }
    bool AbortEnabled() { return dialog->GetDlgItem(IDC_ABORT_EXPORT)->isEnabled(); }
    // "<count> <unit> (<percent>%)" for each percent, counting from 1.
    Texts Progress(const std::vector<int>& percents) const {
        Texts texts;
        for (std::size_t i = 0; i < percents.size(); ++i) {
            texts.push_back(std::to_string(i + 1) + " " + Kind().unit + " (" +
                            std::to_string(percents[i]) + "%)");
        }
        return texts;
    }
};

const Indices kGrid = {0, 60, 120, 180, 240, 300};

TEST_P(BothRuns, StepSixtyInNormalAndFastMode) {
    // The whole movie, its last frame (300) included, and a range ending between grid frames.
    const struct {
        int fastMode;
        int end;
        Indices written;
        std::vector<int> percents;
    } cases[] = {
        {0, 300, kGrid, {0, 20, 40, 60, 80, 100}},
        {1, 300, kGrid, {0, 20, 40, 60, 80, 100}},
        {1, 290, {0, 60, 120, 180, 240}, {0, 21, 41, 62, 83}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "fast " << c.fastMode << " end " << c.end);
        std::filesystem::remove_all(out);
        HandoffRecorder runRecorder;
        g_run.Handoff().SetObserver(&runRecorder);
        Configure(0, c.end, 60, c.fastMode);
        const int decodedBefore = g_capture.Work().decoded;

        Start();
        EXPECT_FALSE(StartEnabled());
        EXPECT_TRUE(AbortEnabled());
        ASSERT_NO_FATAL_FAILURE(WaitForRunEnd());
        g_run.Handoff().SetObserver(nullptr);

        EXPECT_EQ(Written(), c.written);
        EXPECT_EQ(FileNames(out), Kind().files(c.written));
        EXPECT_EQ(runRecorder.Texts(Kind().unit), Progress(c.percents));
        EXPECT_EQ(dialog->m_bar.m_text, "");
        // The position stands on the end mark's frame, inside the movie.
        EXPECT_EQ(dialog->m_bar.m_curFrame, c.end);
        EXPECT_TRUE(StartEnabled());
        EXPECT_FALSE(AbortEnabled());
        // The frames shown come in order from the range; fast mode reads only the grid frames,
        // normal mode every frame. Afterwards the view shows the frame under the line.
        const Indices shown = runRecorder.Frames();
        ASSERT_FALSE(shown.empty());
        EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
        EXPECT_EQ(std::adjacent_find(shown.begin(), shown.end()), shown.end());
        const int decoded = g_capture.Work().decoded - decodedBefore;
        if (c.fastMode) {
            EXPECT_TRUE(
                std::includes(c.written.begin(), c.written.end(), shown.begin(), shown.end()));
            EXPECT_EQ(shown.back(), c.written.back());
            EXPECT_LT(decoded, c.end);
        } else {
            EXPECT_EQ(shown.back(), c.end);
            EXPECT_GE(decoded, c.end + 1);
        }
        ASSERT_TRUE(WaitForPreview(*dialog));
        EXPECT_EQ(ReadFrameIndex(dialog->m_view.Image()), c.end);
    }
}

TEST_P(BothRuns, RangesAndIntervals) {
    const Indices none;
    // Where the two differ: the export rounds the interval in the unit in force and puts reversed
    // marks in order; the clip test truncates the interval, whatever its unit, and takes the
    // marks as they stand.
    const struct {
        const char* what;
        int start, end;
        double interval;
        bool seconds;
        Indices written[2];
        int startAfter[2], endAfter[2];
    } cases[] = {
        {"interval 1 writes every frame",
         10,
         14,
         1,
         false,
         {Grid(10, 14, 1), Grid(10, 14, 1)},
         {10, 10},
         {14, 14}},
        {"interval 0 writes every frame",
         10,
         14,
         0,
         false,
         {Grid(10, 14, 1), Grid(10, 14, 1)},
         {10, 10},
         {14, 14}},
        {"a negative interval writes every frame",
         10,
         14,
         -5,
         false,
         {Grid(10, 14, 1), Grid(10, 14, 1)},
         {10, 10},
         {14, 14}},
        {"2.5 frames", 0, 7, 2.5, false, {{0, 3, 6}, {0, 2, 4, 6}}, {0, 0}, {7, 7}},
        {"2.9 frames", 0, 7, 2.9, false, {{0, 3, 6}, {0, 2, 4, 6}}, {0, 0}, {7, 7}},
        {"2 seconds at 30 frames per second",
         0,
         130,
         2,
         true,
         {{0, 60, 120}, Grid(0, 130, 2)},
         {0, 0},
         {130, 130}},
        {"start on the end mark", 100, 100, 60, false, {{100}, {100}}, {100, 100}, {100, 100}},
        {"reversed marks", 200, 100, 60, false, {{100, 160}, none}, {100, 200}, {200, 100}},
        // The export goes on past an empty frame, the clip test ends there.
        {"empty frames past the movie",
         297,
         305,
         1,
         false,
         {Grid(297, 300, 1), Grid(297, 300, 1)},
         {297, 297},
         {305, 305}},
        {"an interval longer than the movie",
         0,
         300,
         1e10,
         false,
         {{0}, Grid(0, 300, 1)},
         {0, 0},
         {300, 300}},
    };
    const int column = Kind().column;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(out);
        dialog->m_intervalInSeconds = c.seconds;
        Configure(c.start, c.end, c.interval, 0);

        Start();
        ASSERT_NO_FATAL_FAILURE(WaitForRunEnd());

        EXPECT_EQ(Written(), c.written[column]);
        EXPECT_EQ(dialog->m_bar.m_startFrame, c.startAfter[column]);
        EXPECT_EQ(dialog->m_bar.m_endFrame, c.endAfter[column]);
        EXPECT_EQ(dialog->m_bar.m_text, "");
    }
}

TEST_P(BothRuns, AStopSwitchesTheButtonsAtOnceAndNothingIsKeptAfterTheNextRead) {
    Configure(0, 300, 60, 0);
    HoldAt(recorder, 100);
    Start();
    ASSERT_TRUE(recorder.WaitUntilHeld());
    // A stop drops the frames that no image writer has taken yet: the export's two images are on
    // disk first. The held worker keeps the hand-off locked, so no event is handled meanwhile.
    if (Kind().column == kExportColumn) {
        const auto deadline = std::chrono::steady_clock::now() + kEventWait;
        while (FileNames(out).size() < 2 && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    dialog->OnAbortExport();
    // Start comes back only once the worker has ended.
    EXPECT_FALSE(StartEnabled());
    EXPECT_FALSE(AbortEnabled());
    // Neither run starts during the Stopping state.
    dialog->OnStartExport();
    dialog->OnClipTest();
    EXPECT_TRUE(dialog->IsStopped());
    EXPECT_TRUE(prompts.messages.empty());
    recorder.Release();
    ASSERT_NO_FATAL_FAILURE(WaitForRunEnd());

    // Frame 100 was read after the stop, and neither kept nor shown; the clip is complete with
    // what it has.
    EXPECT_EQ(Written(), (Indices{0, 60}));
    EXPECT_EQ(FileNames(out), Kind().files({0, 60}));
    EXPECT_EQ(dialog->m_bar.m_curFrame, 100);
    for (const int shown : recorder.Frames()) {
        EXPECT_LT(shown, 100);
    }
    EXPECT_EQ(recorder.Texts(Kind().unit), Progress({0, 20}));
    EXPECT_EQ(dialog->m_bar.m_text, "");
    EXPECT_TRUE(StartEnabled());

    // A single-frame request left over from an earlier run never carries over into the next.
    std::filesystem::remove_all(out);
    g_saveNow = true;
    Configure(200, 270, 60, 0);
    Start();
    ASSERT_NO_FATAL_FAILURE(WaitForRunEnd());
    EXPECT_FALSE(g_saveNow);
    EXPECT_EQ(Written(), (Indices{200, 260}));
}

TEST_P(BothRuns, SingleFrameDuringARunIsKeptAtTheNextSaveTestAndRestartsTheGrid) {
    Configure(0, 300, 60, 0);
    HoldAt(recorder, 75);
    Start();
    ASSERT_TRUE(recorder.WaitUntilHeld());
    dialog->OnExportOneFrame();
    EXPECT_TRUE(g_saveNow);
    // Neither another export nor a clip test starts while this run runs.
    dialog->OnStartExport();
    dialog->OnClipTest();
    recorder.Release();
    ASSERT_NO_FATAL_FAILURE(WaitForRunEnd());

    const Indices expected = {0, 60, 75, 135, 195, 255};
    EXPECT_EQ(Written(), expected);
    EXPECT_EQ(FileNames(out), Kind().files(expected));
    EXPECT_EQ(recorder.Texts(Kind().unit), Progress({0, 20, 25, 45, 65, 85}));
    EXPECT_FALSE(g_saveNow);
    EXPECT_TRUE(prompts.messages.empty());
}

TEST_P(BothRuns, StartMarkMovedDuringARun) {
    const std::string unit = Kind().unit;
    const struct {
        const char* what;
        int newStart;
        Indices written;
        Texts texts;
    } cases[] = {
        {"to a frame not yet reached",
         100,
         {0, 60, 100, 160, 220, 280},
         {"1 " + unit + " (0%)", "2 " + unit + " (-20%)", "3 " + unit + " (0%)",
          "4 " + unit + " (30%)", "5 " + unit + " (60%)", "6 " + unit + " (90%)"}},
        // No share of an empty range: the count alone; the end mark's frame is kept.
        {"onto the end mark",
         300,
         kGrid,
         {"1 " + unit + " (0%)", "2 " + unit, "3 " + unit, "4 " + unit, "5 " + unit, "6 " + unit}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(out);
        HandoffRecorder runRecorder;
        g_run.Handoff().SetObserver(&runRecorder);
        Configure(0, 300, 60, 0);
        HoldAt(runRecorder, 50);
        Start();
        ASSERT_TRUE(runRecorder.WaitUntilHeld());
        dialog->m_bar.SetStartMark(c.newStart);
        runRecorder.Release();
        ASSERT_NO_FATAL_FAILURE(WaitForRunEnd());
        g_run.Handoff().SetObserver(nullptr);

        EXPECT_EQ(Written(), c.written);
        EXPECT_EQ(runRecorder.Texts(Kind().unit), c.texts);
    }
}

TEST_P(BothRuns, WithoutAMovieNothingIsMade) {
    g_capture.Release();
    SetOutputFolder(temp.Path() / "made");
    Configure(0, 300, 60, 0);
    Start();
    // Said before the folder checks: no folder is made and no earlier image is asked about.
    EXPECT_FALSE(g_exporting);
    EXPECT_EQ(prompts.MessageTexts(), Texts{"動画ファイルが開かれていません"});
    EXPECT_FALSE(std::filesystem::exists(temp.Path() / "made"));
    EXPECT_TRUE(recorder.Texts().empty());
    EXPECT_TRUE(StartEnabled());
}

TEST_P(BothRuns, OutputFolders) {
    // A missing folder whose parent exists is made.
    SetOutputFolder(temp.Path() / "made");
    Configure(0, 61, 60, 1);
    Start();
    ASSERT_NO_FATAL_FAILURE(WaitForRunEnd());
    EXPECT_EQ(Kind().written(temp.Path() / "made"), (Indices{0, 60}));

    // One whose parent is missing is reported, and there is no run.
    SetOutputFolder(temp.Path() / "missing" / "deeper");
    Start();
    EXPECT_FALSE(g_exporting);
    EXPECT_EQ(prompts.MessageTexts(),
              Texts{"出力先フォルダが開けません\n" + (temp.Path() / "missing" / "deeper").string() +
                    "\nフォルダがありません"});
    EXPECT_EQ(prompts.messages.front().icon, platform::MessageIcon::Exclamation);
    EXPECT_FALSE(std::filesystem::exists(temp.Path() / "missing"));

    // An output path that names a file is no folder: reported, no run, the file stays.
    const std::filesystem::path file = temp.Path() / "a-file";
    std::ofstream(file) << "keep";
    SetOutputFolder(file);
    prompts.messages.clear();
    Start();
    EXPECT_FALSE(g_exporting);
    EXPECT_EQ(prompts.MessageTexts(),
              Texts{"出力先フォルダが開けません\n" + file.string() + "\nフォルダではありません"});
    EXPECT_EQ(std::filesystem::file_size(file), 4u);

    // Earlier images, and Cancel to the question about them: no run, nothing written.
    SetOutputFolder(out);
    std::filesystem::create_directories(out);
    std::ofstream(out / "a.jpg") << "a";
    prompts.messages.clear();
    prompts.answers = {platform::MessageAnswer::Cancel};
    Start();
    EXPECT_FALSE(g_exporting);
    EXPECT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(FileNames(out), Texts{"a.jpg"});
    EXPECT_TRUE(dialog->IsStopped());
}

TEST_P(BothRuns, OpeningAnotherMovieStopsTheRunAndWaitsOnlyForItsWalk) {
    Configure(0, 300, 1, 0);
    Start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->m_bar.m_curFrame >= 20; }, kEventWaitMs));

    // Asked whether to stop, a Yes opens the new movie once the walk has ended; what the worker
    // finishes after it (the images its writers hold, the clip's end) goes on without the window,
    // and the run's end follows.
    prompts.answers.push_back(platform::MessageAnswer::Yes);
    OpenMovie(OtherMovie());
    EXPECT_EQ(prompts.MessageTexts(), Texts{"書き出しを実行中です。中止しますか？"});
    EXPECT_TRUE(dialog->IsStopped());
    EXPECT_EQ(g_capture.FrameWidth(), 160);
    ASSERT_NO_FATAL_FAILURE(WaitForRunEnd());
    // Every frame from the start up to the stop, none skipped, each whole.
    const Indices written = Written();
    ASSERT_FALSE(written.empty());
    EXPECT_EQ(written, Grid(0, written.back(), 1));
    EXPECT_EQ(TemporaryFiles(out), Texts{});
    // What the stopped run left in the queue (its end) writes nothing more.
    ASSERT_TRUE(HandleEventsPostedSoFar());
    EXPECT_EQ(Written(), written);
    EXPECT_EQ(FileNames(out), Kind().files(written));
    EXPECT_EQ(dialog->m_bar.m_text, "");
    EXPECT_TRUE(StartEnabled());
    EXPECT_FALSE(AbortEnabled());
}

TEST_P(BothRuns, ClosingTheDialogStopsTheRunAndWaitsForIt) {
    Configure(0, 300, 1, 0);
    Start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->m_bar.m_curFrame >= 20; }, kEventWaitMs));
    // Asked whether to stop, a Yes closes the window once the walk has ended; what the worker
    // finishes after it is done before the dialog object goes.
    prompts.answers.push_back(platform::MessageAnswer::Yes);
    dialog->close();
    EXPECT_EQ(prompts.MessageTexts(), Texts{"書き出しを実行中です。中止しますか？"});
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(dialog->IsStopped());
    ASSERT_NO_FATAL_FAILURE(WaitForRunEnd());
    // What is on disk is whole, and stays as it is.
    const Indices writtenBeforeClose = Written();
    ASSERT_FALSE(writtenBeforeClose.empty());
    EXPECT_EQ(writtenBeforeClose, Grid(0, writtenBeforeClose.back(), 1));
    EXPECT_EQ(TemporaryFiles(out), Texts{});

    // The same when the dialog object is destroyed while its worker runs.
    dialog = std::make_unique<CStillpickDlg>();
    dialog->Create();
    dialog->show();
    OpenMovie(Movie());
    const std::filesystem::path second = temp.Path() / "second";
    SetOutputFolder(second);
    Configure(0, 300, 1, 0);
    Start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->m_bar.m_curFrame >= 20; }, kEventWaitMs));
    dialog.reset();
    EXPECT_FALSE(g_exporting);
    const Indices written = Kind().written(second);
    ASSERT_FALSE(written.empty());
    EXPECT_EQ(written, Grid(0, written.back(), 1));
    EXPECT_EQ(TemporaryFiles(second), Texts{});
    // Nothing that was left in the queue for either dialog writes anything.
    ASSERT_TRUE(HandleEventsPostedSoFar());
    EXPECT_EQ(Kind().written(second), written);
    EXPECT_EQ(Written(), writtenBeforeClose);
}

INSTANTIATE_TEST_SUITE_P(Runs, BothRuns, ::testing::ValuesIn(kKinds),
                         [](const ::testing::TestParamInfo<RunKind>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace testing_support
