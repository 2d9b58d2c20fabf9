// Shared by the tests of runs (continuous export and clip test): the real dialog on a real
// indexed movie, a recorder of what the worker offers to the hand-off, a way to hold the worker
// at a chosen frame while the test acts as the user, and readers of what a run wrote.
#pragma once

#include <atomic>
#include <filesystem>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/run_progress_text.h"
#include "app/stillpick_dlg.h"
#include "run/progress_handoff.h"
#include "tests/support/dialog_waits.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/temp_folder.h"
#include "tests/support/written_files.h"

namespace testing_support {

// Sees every frame and progress the worker offers, and can hold the worker at a frame. It changes
// nothing of what the worker does: the frames it sees are those the worker shows in any case.
// With HoldAt the worker stops when its position reaches a frame, before it reads that frame,
// until Release(); meanwhile the test must not process events, since the UI thread would wait
// for the slot that the held worker keeps locked.
class HandoffRecorder final : public ProgressHandoff::Observer {
public:
    void FrameOffered(const cv::Mat& frame) override;
    void ProgressOffered(const WalkProgress& progress) override;
    void RepaintRequested(int position) override;

    // Holds the worker when the run's position, which it moves at every turn, reaches the frame.
    void HoldAt(int frameIndex);
    // Waits (without processing events) until the worker is held; false after the timeout.
    bool WaitUntilHeld();
    void Release();

    // The progress offered, in the words the bar shows it in, counting `unit`.
    std::vector<std::string> Texts(const char* unit = kImagesUnit) const;
    // The indices of the frames offered, in order.
    std::vector<int> Frames() const;

private:
    mutable std::mutex m_mutex;
    std::vector<WalkProgress> m_progress;
    std::vector<int> m_frames;
    std::atomic<int> m_holdAt{-1};
    std::promise<void> m_held;
    std::shared_future<void> m_heldFuture{m_held.get_future().share()};
    std::promise<void> m_release;
    std::shared_future<void> m_released{m_release.get_future().share()};
    bool m_releasedOnce = false;
};

// The dialog, created and shown, with the shared indexed movie open, an output folder in a
// temporary folder, scripted prompts and the recorder installed in the hand-off.
class RunTest : public ::testing::Test {
protected:
    // A 320 x 240 movie of 301 frames at 30 frames per second, "walk.avi".
    static std::filesystem::path Movie();
    // A second one of 40 frames at 160 x 120, "other.avi".
    static std::filesystem::path OtherMovie();

    void SetUp() override;
    void TearDown() override;

    // Marks, interval (in the unit in force) and fast mode, pushed into the controls.
    void Configure(int start, int end, double interval, int fastMode);
    void SetOutputFolder(const std::filesystem::path& folder);
    // Opens a movie as a typed path does.
    void OpenMovie(const std::filesystem::path& movie);
    // Holds the worker when it reaches `frameIndex` (see HandoffRecorder).
    void HoldAt(HandoffRecorder& watcher, int frameIndex) { watcher.HoldAt(frameIndex); }
    // Waits for the worker's end and lets the UI handle the end of the run.
    void WaitForRunEnd();

    TempFolder temp;
    std::filesystem::path out;
    ScriptedPrompts prompts;
    HandoffRecorder recorder;
    std::unique_ptr<CStillpickDlg> dialog;
};

}  // namespace testing_support
