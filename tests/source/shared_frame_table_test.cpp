// Two captures of one movie, as the window's and the preview's: the second reads the first's
// frame table, scanned once, each capture on a thread of its own and at its own pace; the table
// outlives the capture that started its scan, and a scan of another movie is left alone.
#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

#include "source/movie_capture.h"
#include "tests/support/crafted_movies.h"
#include "tests/support/event_wait.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_movie.h"

namespace {

using testing_support::CraftedMovieRecipe;

struct TableKind {
    const char* name;
    const char* encoder;
    const char* extension;
    int bFrames;
    int keyframeInterval;
};

// Frames known by their timestamps, by the file's own index, and by their packets' order.
const TableKind kKinds[] = {
    {"MatroskaWithBFrames", "libx264", ".mkv", 2, 25},
    {"IndexedAvi", "mpeg4", ".avi", 0, 12},
    {"RawH264", "libx264", ".h264", 2, 20},
};

constexpr int kFrames = 150;

std::filesystem::path WriteMovie(const std::filesystem::path& folder, const std::string& name,
                                 const TableKind& kind, int frames) {
    CraftedMovieRecipe recipe;
    recipe.width = 320;
    recipe.height = 240;
    recipe.times = testing_support::ConstantRateTimes(frames, 25.0);
    recipe.encoder = kind.encoder;
    recipe.extension = kind.extension;
    recipe.bFrames = kind.bFrames;
    recipe.keyframeInterval = kind.keyframeInterval;
    return testing_support::WriteCraftedMovie(folder, name, recipe);
}

// The index the frame read at `index` carries; -1 for a read that gave no frame.
int ReadAt(MovieCapture& capture, int index) {
    capture.SeekFrame(index);
    cv::Mat frame;
    return capture.Read(frame) == ReadOutcome::Frame ? testing_support::ReadFrameIndex(frame) : -1;
}

class SharedFrameTable : public ::testing::TestWithParam<TableKind> {
protected:
    void SetUp() override {
        if (!testing_support::HasFfmpegEncoder(GetParam().encoder)) {
            GTEST_SKIP() << "ffmpeg has no encoder " << GetParam().encoder;
        }
        m_movie = WriteMovie(m_folder.Path(), "movie", GetParam(), kFrames).string();
        ASSERT_EQ(m_first.Open(m_movie), OpenProblem::None);
        ASSERT_NE(m_first.FrameScan(), nullptr);
    }

    const testing_support::TempFolder m_folder;
    std::string m_movie;
    MovieCapture m_first;
};

// Opened at once after the first, while its scan may still run: the window reads its frames in
// order while the preview's capture jumps about the movie, neither waiting for the other's reads.
TEST_P(SharedFrameTable, TheSecondCaptureReadsTheFirstsTableAtItsOwnPace) {
    MovieCapture second;
    ASSERT_EQ(second.Open(m_movie, m_first.FrameScan()), OpenProblem::None);
    EXPECT_EQ(second.FrameScan(), m_first.FrameScan());

    std::vector<int> inOrder;
    std::thread window([&] {
        cv::Mat frame;
        while (m_first.Read(frame) == ReadOutcome::Frame) {
            inOrder.push_back(testing_support::ReadFrameIndex(frame));
        }
    });
    // Each index once, in an order that jumps about the movie.
    for (int k = 0; k < kFrames; ++k) {
        const int index = static_cast<int>((static_cast<long long>(k) * 37) % kFrames);
        EXPECT_EQ(ReadAt(second, index), index) << "frame " << index;
    }
    window.join();
    ASSERT_EQ(inOrder.size(), static_cast<size_t>(kFrames));
    for (int index = 0; index < kFrames; ++index) {
        EXPECT_EQ(inOrder[index], index);
    }
    for (MovieCapture* capture : {&m_first, &second}) {
        ASSERT_TRUE(capture->WaitForFrameTable(testing_support::kEventWait));
        EXPECT_TRUE(capture->FrameTableComplete());
        EXPECT_EQ(capture->FrameCount(), kFrames);
    }
    EXPECT_EQ(second.KeyframeAtOrBefore(kFrames - 1), m_first.KeyframeAtOrBefore(kFrames - 1));
}

// The window opens another movie while the preview still reads this one: the table it shares
// goes on being read, complete, and the second capture's handler hears of its end once.
TEST_P(SharedFrameTable, TheTableOutlivesTheCaptureThatStartedIt) {
    std::mutex mutex;
    std::condition_variable told;
    int completions = 0;
    MovieCapture second;
    second.SetFrameTableHandler([&] {
        std::lock_guard lock(mutex);
        ++completions;
        told.notify_all();
    });
    ASSERT_EQ(second.Open(m_movie, m_first.FrameScan()), OpenProblem::None);
    m_first.Release();

    ASSERT_TRUE(second.WaitForFrameTable(testing_support::kEventWait));
    EXPECT_TRUE(second.FrameTableComplete());
    EXPECT_EQ(second.FrameCount(), kFrames);
    {
        std::unique_lock lock(mutex);
        EXPECT_TRUE(
            told.wait_for(lock, testing_support::kEventWait, [&] { return completions > 0; }));
        EXPECT_EQ(completions, 1);
    }
    for (const int index : {kFrames - 1, 3, 77, 76, 120}) {
        EXPECT_EQ(ReadAt(second, index), index) << "frame " << index;
    }
    EXPECT_EQ(second.Work().restarts, 0);
}

// The scan of the movie opened before, handed along with another movie: that movie is scanned
// on its own.
TEST_P(SharedFrameTable, AScanOfAnotherMovieIsLeftAlone) {
    const std::string other = WriteMovie(m_folder.Path(), "other", GetParam(), 60).string();
    MovieCapture second;
    ASSERT_EQ(second.Open(other, m_first.FrameScan()), OpenProblem::None);
    EXPECT_NE(second.FrameScan(), m_first.FrameScan());
    ASSERT_TRUE(second.WaitForFrameTable(testing_support::kEventWait));
    EXPECT_EQ(second.FrameCount(), 60);
    for (const int index : {59, 10, 30}) {
        EXPECT_EQ(ReadAt(second, index), index) << "frame " << index;
    }
}

INSTANTIATE_TEST_SUITE_P(Tables, SharedFrameTable, ::testing::ValuesIn(kKinds),
                         [](const ::testing::TestParamInfo<TableKind>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
