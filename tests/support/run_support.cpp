// Run test support: the recorder and the dialog fixture.
#include "tests/support/run_support.h"

#include <QCoreApplication>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <fstream>

#include "app/app_globals.h"
#include "images/image_files.h"
#include "tests/support/event_wait.h"
#include "tests/support/test_movie.h"

namespace testing_support {

// Drives the real dialog through runs and reads back what they wrote. The recorder notes offered
// frames and texts under a mutex, while two promises let worker and test meet: HoldAt arms a stop,
// the worker reports it in RepaintRequested and waits, and Release lets it go on. The file readers
// turn names, images, frame lists and clips into plain values for a test to compare. The fixture
// installs the recorder once the movie is open and, at the end, releases the worker before it
// destroys the dialog.
void HandoffRecorder::FrameOffered(const cv::Mat& frame) {
    std::lock_guard lock(m_mutex);
    // A frame without a readable index is recorded as -1, so the list keeps one entry for each
    // offer.
    m_frames.push_back(ReadFrameIndex(frame));
}

void HandoffRecorder::ProgressOffered(const WalkProgress& progress) {
    std::lock_guard lock(m_mutex);
    m_progress.push_back(progress);
}

void HandoffRecorder::RepaintRequested(int position) {
    if (m_holdAt < 0 || position != m_holdAt) {
        return;
    }
    m_holdAt = -1;
    m_held.set_value();
    m_released.wait();
}

void HandoffRecorder::HoldAt(int frameIndex) {
    m_holdAt = frameIndex;
}

bool HandoffRecorder::WaitUntilHeld() {
    return m_heldFuture.wait_for(kEventWait) == std::future_status::ready;
}

void HandoffRecorder::Release() {
    // Also cancels a hold that has not been reached yet. TearDown calls Release even when a test
    // already has, so the flag keeps the promise from being set twice.
    m_holdAt = -1;
    std::lock_guard lock(m_mutex);
    if (!m_releasedOnce) {
        m_releasedOnce = true;
        m_release.set_value();
    }
}

std::vector<std::string> HandoffRecorder::Texts(const char* unit) const {
    std::lock_guard lock(m_mutex);
    std::vector<std::string> texts;
    for (const WalkProgress& progress : m_progress) {
        texts.push_back(RunProgressText(unit, progress));
    }
    return texts;
}

std::vector<int> HandoffRecorder::Frames() const {
    std::lock_guard lock(m_mutex);
    return m_frames;
}

namespace {

const TempFolder& MovieFolder() {
    // Lives until the program ends, so that each movie is written once and shared by the tests.
    static const TempFolder folder;
    return folder;
}

}  // namespace

std::filesystem::path RunTest::Movie() {
    static const std::filesystem::path path =
        WriteIndexedMovie(MovieFolder().Path(), "walk", MovieRecipe{.frames = 301});
    return path;
}

std::filesystem::path RunTest::OtherMovie() {
    static const std::filesystem::path path = WriteIndexedMovie(
        MovieFolder().Path(), "other", MovieRecipe{.frames = 40, .width = 160, .height = 120});
    return path;
}

void RunTest::SetUp() {
    g_imageExt = "jpg";
    g_saveNow = false;
    out = temp.Path() / "out";
    dialog = std::make_unique<CStillpickDlg>();
    dialog->Create();
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    // Both movies are made before any run: ffmpeg making one during a run could outlast it.
    OtherMovie();
    OpenMovie(Movie());
    ASSERT_TRUE(g_capture.IsOpened());
    ASSERT_TRUE(WaitForFrameCount(*dialog));
    SetOutputFolder(out);
    g_run.Handoff().SetObserver(&recorder);
}

void RunTest::TearDown() {
    // A held worker is let go first; the dialog then stops it and waits for it. The recorder
    // stays installed until the worker has ended, and goes with the fixture.
    recorder.Release();
    dialog.reset();
    g_run.Handoff().SetObserver(nullptr);
    g_imageExt = "jpg";
    g_saveNow = false;
}

void RunTest::Configure(int start, int end, double interval, int fastMode) {
    dialog->m_bar.m_startFrame = start;
    dialog->m_bar.m_endFrame = end;
    dialog->m_interval = interval;
    dialog->m_fastMode = fastMode;
    dialog->UpdateData(false);
}

void RunTest::SetOutputFolder(const std::filesystem::path& folder) {
    dialog->m_outputFolder = folder.string();
    dialog->UpdateData(false);
}

void RunTest::OpenMovie(const std::filesystem::path& movie) {
    dialog->m_moviePath = movie.string();
    dialog->UpdateData(false);
    dialog->OpenMovie();
}

// A timeout fails the test but returns only from this function, so the caller's next lines still
// run.
void RunTest::WaitForRunEnd() {
    // The worker posts its end after clearing g_exporting: wait for the dialog to handle it.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !g_exporting && !dialog->HasWorker(); }, kEventWaitMs));
    QCoreApplication::processEvents();
}

}  // namespace testing_support
