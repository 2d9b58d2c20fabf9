// A run's start renews the decoder's threads where they have slept: reading goes on with the frame
// asked for, on threads started anew, whatever the decoder had read before. The threads, spread
// over the cores as they start, may run on every core again once a frame has come out.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>

#include <sched.h>

#include "source/movie_decoder.h"
#include "tests/source/piped_capture_suite.h"
#include "tests/support/test_movie.h"

namespace {

int CoresOfThisProcess() {
    cpu_set_t cores;
    CPU_ZERO(&cores);
    return sched_getaffinity(0, sizeof cores, &cores) == 0 ? CPU_COUNT(&cores) : 1;
}

// Threads of this process that may run on fewer cores than the process: none once a decoder has
// given its first frame.
std::set<std::string> ThreadsOnFewerCores() {
    cpu_set_t process;
    CPU_ZERO(&process);
    sched_getaffinity(0, sizeof process, &process);
    std::set<std::string> narrowed;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
        cpu_set_t cores;
        CPU_ZERO(&cores);
        const std::string thread = entry.path().filename().string();
        if (sched_getaffinity(std::stoi(thread), sizeof cores, &cores) == 0 &&
            !CPU_EQUAL(&cores, &process)) {
            narrowed.insert(thread);
        }
    }
    return narrowed;
}

// Thread ids, each with its name.
std::set<std::string> ThreadsOfThisProcess() {
    std::set<std::string> threads;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream name(entry.path() / "comm");
        std::string comm;
        std::getline(name, comm);
        threads.insert(entry.path().filename().string() + " " + comm);
    }
    return threads;
}

std::string Listed(const std::set<std::string>& threads, const std::set<std::string>& without) {
    std::string listed;
    for (const std::string& thread : threads) {
        listed += without.count(thread) == 0 ? thread + "; " : "";
    }
    return listed;
}

// Keyframes every 30 frames.
class DecoderRenewal : public testing_support::PipedCaptureSuite<120, 30> {
protected:
    void SetUp() override {
        PipedCaptureSuite::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        EXPECT_EQ(ThreadsOnFewerCores(), std::set<std::string>{});
    }

    // The indices that reading `count` frames in order from the capture's position gives; -2 for
    // an empty read.
    std::string ReadInOrder(int count) {
        std::string indices;
        for (int i = 0; i < count; ++i) {
            cv::Mat frame;
            const int index = m_capture.Read(frame) == ReadOutcome::Frame
                                  ? testing_support::ReadFrameIndex(frame)
                                  : -2;
            indices += (i == 0 ? "" : " ") + std::to_string(index);
        }
        return indices;
    }

    static std::string Indices(int first, int count) {
        std::string indices;
        for (int i = 0; i < count; ++i) {
            indices += (i == 0 ? "" : " ") + std::to_string(first + i);
        }
        return indices;
    }
};

TEST_F(DecoderRenewal, ReadingGoesOnWithTheFrameAskedForOnThreadsStartedAnew) {
    const struct {
        int readBefore;  // frames read in order from the first before the renewal
        int seekTo;      // -1: reading goes on where it was
    } cases[] = {
        {1, -1},                  // the first frame
        {45, -1},                 // within a keyframe's run
        {30, -1},                 // at a keyframe
        {45, 10},                 // back to an earlier keyframe's run
        {45, 100}, {kFrames, 0},  // after the end, from the start again
    };
    for (const auto& c : cases) {
        for (const bool rested : {true, false}) {
            SCOPED_TRACE(std::to_string(c.readBefore) + " read, then " + std::to_string(c.seekTo) +
                         (rested ? ", rested" : ", at once"));
            m_capture.SeekFrame(0);
            ASSERT_EQ(ReadInOrder(c.readBefore), Indices(0, c.readBefore));
            const auto readEnded = std::chrono::steady_clock::now();
            if (rested) {
                std::this_thread::sleep_for(MovieDecoder::kThreadsRested);
            }
            const std::set<std::string> before = ThreadsOfThisProcess();

            m_capture.RenewRestedDecoderThreads();
            const bool atOnce =
                std::chrono::steady_clock::now() - readEnded < MovieDecoder::kThreadsRested;
            const int from = c.seekTo >= 0 ? c.seekTo : c.readBefore;
            m_capture.SeekFrame(from);
            EXPECT_EQ(ReadInOrder(8), Indices(from, 8));
            EXPECT_EQ(ThreadsOnFewerCores(), std::set<std::string>{});

            // Only a renewal ends threads; other libraries (OpenCV's pool) may start threads of
            // their own while frames are read. A decoder on one core has no threads of its own to
            // renew; threads that decoded a moment ago are kept.
            const std::set<std::string> after = ThreadsOfThisProcess();
            const std::string started = Listed(after, before);
            const std::string ended = Listed(before, after);
            if (rested && CoresOfThisProcess() > 1) {
                EXPECT_NE(started, "");
                EXPECT_NE(ended, "");
            } else if (!rested && atOnce) {
                EXPECT_EQ(ended, "");
            }
        }
    }
}

}  // namespace
