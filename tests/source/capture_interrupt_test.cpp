// Interrupting the capture: a raised flag ends a long decoding within a fraction of a second, and
// once it is cleared every seek and read is exact again.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "source/movie_capture.h"
#include "tests/source/piped_capture_suite.h"
#include "tests/support/event_wait.h"
#include "tests/support/test_movie.h"

namespace {

// Waits for an event that another thread brings.
template <typename Condition>
bool WaitFor(Condition condition) {
    const auto limit = std::chrono::steady_clock::now() + testing_support::kEventWait;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > limit) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// One keyframe for the whole movie: every seek decodes from the first frame.
class CaptureInterrupt : public testing_support::PipedCaptureSuite<400, 400> {
protected:
    void TearDown() override { m_capture.SetInterruptFlag(nullptr); }

    // The index read, -2 for an empty read.
    int SeekAndRead(int index) {
        m_capture.SeekFrame(index);
        cv::Mat frame;
        if (m_capture.Read(frame) != ReadOutcome::Frame) {
            return -2;
        }
        return testing_support::ReadFrameIndex(frame);
    }
};

TEST_F(CaptureInterrupt, WhileTheFlagIsRaisedNothingIsReadAndThePositionStays) {
    ASSERT_EQ(SeekAndRead(10), 10);
    std::atomic<bool> stop{true};
    m_capture.SetInterruptFlag(&stop);
    cv::Mat frame;
    for (const int index : {300, 11, 5}) {
        m_capture.SeekFrame(index);
        EXPECT_EQ(m_capture.Read(frame), ReadOutcome::Interrupted);
        EXPECT_TRUE(frame.empty());
        EXPECT_EQ(m_capture.Grab(), ReadOutcome::Interrupted);
        EXPECT_EQ(m_capture.NextIndex(), index);
    }
    stop = false;
    EXPECT_EQ(SeekAndRead(300), 300);
    EXPECT_EQ(SeekAndRead(11), 11);
    m_capture.SetInterruptFlag(nullptr);
    stop = true;
    EXPECT_EQ(SeekAndRead(12), 12);
}

// A raised flag cuts an opening short too: the other movie does not open, the open one stays
// where it was, and once the flag is down the same movie opens.
TEST_F(CaptureInterrupt, AnOpeningGivesUpWhileTheFlagIsRaised) {
    ASSERT_EQ(SeekAndRead(10), 10);
    const std::filesystem::path other = testing_support::WriteIndexedMovie(
        s_folder->Path(), "other", testing_support::MovieRecipe{.frames = 12});
    std::atomic<bool> stop{true};
    m_capture.SetInterruptFlag(&stop);
    EXPECT_NE(m_capture.Open(other.string()), OpenProblem::None);
    EXPECT_EQ(m_capture.FrameCount(), kFrames);
    stop = false;
    EXPECT_EQ(SeekAndRead(11), 11);
    EXPECT_EQ(m_capture.Open(other.string()), OpenProblem::None);
    EXPECT_EQ(SeekAndRead(7), 7);
}

// The flag is raised from another thread at some moment of a long decoding: the read ends, with
// the frame asked or with nothing, and the next seek and read deliver the frame asked.
TEST_F(CaptureInterrupt, ALongSeekStopsWhenAnotherThreadRaisesTheFlag) {
    std::atomic<bool> stop{false};
    m_capture.SetInterruptFlag(&stop);
    int interrupted = 0;
    const int targets[] = {kFrames - 1, kFrames / 2, kFrames - 3, 250, kFrames - 1, 300};
    const int delaysMs[] = {0, 2, 10, 30, 60, 120};
    for (size_t i = 0; i < std::size(targets); ++i) {
        const int target = targets[i];
        // From far ahead, so that the way back decodes from the first frame.
        ASSERT_EQ(SeekAndRead(kFrames - 2), kFrames - 2);
        stop = false;
        std::atomic<bool> reading{false};
        std::thread stopper([&] {
            WaitFor([&] { return reading.load(); });
            // Lands the stop somewhere in the decoding.
            std::this_thread::sleep_for(std::chrono::milliseconds(delaysMs[i]));
            stop = true;
        });
        reading = true;
        const int first = SeekAndRead(target);
        stopper.join();
        if (first == -2) {
            ++interrupted;
            EXPECT_EQ(m_capture.NextIndex(), target);
        } else {
            EXPECT_EQ(first, target);
        }
        stop = false;
        EXPECT_EQ(SeekAndRead(target), target) << "after the stop at " << delaysMs[i] << " ms";
        if (target + 1 < kFrames) {
            cv::Mat frame;
            ASSERT_EQ(m_capture.Read(frame), ReadOutcome::Frame);
            EXPECT_EQ(testing_support::ReadFrameIndex(frame), target + 1);
        }
    }
    RecordProperty("interrupted", interrupted);
}

}  // namespace
