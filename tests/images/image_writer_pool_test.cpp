// The image writer pool: every frame handed in becomes its image, whole, whatever the number of
// writers; the queue stays bounded while the writers are busy; the first failed write stops the
// pool, and nothing that waited behind it is written; a stop drops the frames no writer has taken
// and finishes only the images next in turn, at most one per writer, without waiting for them.
#include <gtest/gtest.h>

#include <QTest>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <filesystem>
#include <future>
#include <mutex>
#include <thread>

#include "images/image_files.h"
#include "images/image_writer_pool.h"
#include "tests/support/event_wait.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_movie.h"
#include "tests/support/writer_seams.h"

namespace testing_support {
namespace {

using platform::WriteFailure;
using platform::WriteProblem;

// What a store that always succeeds returns.
std::optional<WriteFailure> NoFailure() {
    return std::nullopt;
}

TEST(ImageWriterPool, EveryFrameBecomesItsImageWhole) {
    const struct {
        int writers;
        const char* ext;
    } cases[] = {{1, "jpg"}, {2, "jpg"}, {4, "png"}, {3, "png"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.writers << " writers, " << c.ext);
        TempFolder temp;
        std::vector<int> expected;
        {
            ImageWriterPool pool(c.writers);
            for (int i = 0; i < 40; ++i) {
                ASSERT_TRUE(
                    pool.Submit(ImagePath(temp.Path(), i, c.ext), MakeIndexedFrame(i, 320, 240)));
                expected.push_back(i);
            }
            pool.Finish();
            EXPECT_FALSE(pool.Failed());
            EXPECT_EQ(pool.Written(), 40);
            EXPECT_FALSE(pool.FirstFailure().has_value());
            // Finished: every image is on disk before Finish returns.
            EXPECT_EQ(WholeImages(temp.Path()), expected);
            EXPECT_FALSE(
                pool.Submit(ImagePath(temp.Path(), 99, c.ext), MakeIndexedFrame(99, 32, 24)));
        }
    }
}

TEST(ImageWriterPool, TheQueueIsBoundedAndTheWalkWaitsOnlyWhenItIsFull) {
    const int writers = 2;
    const int room = writers * ImageWriterPool::kQueuedPerWriter;
    Gate gate;
    // Encoding waits at the gate; nothing is stored. The budget has room for far more.
    WriterBudget budget(std::size_t{1} << 30);
    ImageWriterPool pool(
        writers,
        [&](const std::string&, const cv::Mat&) {
            gate.Pass();
            return EncodedImage{std::vector<uchar>{}};
        },
        [](const std::string&, const std::vector<uchar>&) { return NoFailure(); }, budget);
    // Both writers hold a frame at the gate; the queue then takes `room` more without waiting.
    for (int i = 0; i < writers; ++i) {
        ASSERT_TRUE(pool.Submit("frame", MakeIndexedFrame(i, 32, 24)));
    }
    ASSERT_TRUE(gate.WaitForArrivals(writers));
    for (int i = 0; i < room; ++i) {
        ASSERT_TRUE(pool.Submit("frame", MakeIndexedFrame(i, 32, 24)));
    }
    // The next one waits for room, however long the writers take.
    std::atomic<bool> returned{false};
    std::thread submitter([&] {
        EXPECT_TRUE(pool.Submit("frame", MakeIndexedFrame(0, 32, 24)));
        returned = true;
    });
    // The writers are still held: whatever the submitter has done so far, it has not returned.
    EXPECT_FALSE(returned);
    gate.Open();
    submitter.join();
    EXPECT_TRUE(returned);
    pool.Finish();
    EXPECT_EQ(gate.Passed(), writers + room + 1);
    EXPECT_EQ(pool.Written(), writers + room + 1);
    EXPECT_EQ(budget.InUse(), 0u);
}

TEST(ImageWriterPool, AFailedWriteOnOneWriterStopsThePoolWithItsReason) {
    TempFolder temp;
    const std::filesystem::path kept = temp.Path() / "kept";
    const std::filesystem::path gone = temp.Path() / "gone";
    std::filesystem::create_directories(kept);
    std::filesystem::create_directories(gone);
    // The folder of one image disappears before it is written: that write fails for real.
    std::filesystem::remove_all(gone);
    // An image that cannot be stored, and one that cannot be encoded: the pool says which and
    // why in the same terms.
    const WriteFailure failures[] = {
        {ImagePath(gone, 10, "png"), WriteProblem::NoFolder, ENOENT},
        {ImagePath(kept, 10, "xyz"), WriteProblem::NoEncoder, 0},
    };
    for (const WriteFailure& failure : failures) {
        for (const int writers : {1, 2, 4}) {
            SCOPED_TRACE(testing::Message() << failure.path << ", " << writers << " writers");
            std::filesystem::remove_all(kept);
            std::filesystem::create_directories(kept);
            ImageWriterPool pool(writers);
            for (int i = 0; i < 10; ++i) {
                ASSERT_TRUE(pool.Submit(ImagePath(kept, i, "png"), MakeIndexedFrame(i, 320, 240)));
            }
            ASSERT_TRUE(pool.Submit(failure.path, MakeIndexedFrame(10, 320, 240)));
            // The walk goes on handing in frames until the pool refuses them.
            int index = 11;
            while (index < 5000 &&
                   pool.Submit(ImagePath(kept, index, "png"), MakeIndexedFrame(index, 320, 240))) {
                ++index;
            }
            EXPECT_LT(index, 5000);
            pool.Finish();
            EXPECT_TRUE(pool.Failed());
            ASSERT_TRUE(pool.FirstFailure().has_value());
            EXPECT_EQ(pool.FirstFailure(), failure);
            // What was written before is whole; the frames refused are not written.
            const std::vector<int> written = WholeImages(kept);
            EXPECT_EQ(pool.Written(), static_cast<int>(written.size()));
            for (int i = 0; i < 10; ++i) {
                EXPECT_NE(std::find(written.begin(), written.end(), i), written.end()) << i;
            }
            // Stored in the order handed in: nothing after the failed image, though later ones
            // may have been encoded before it.
            EXPECT_EQ(written, std::vector<int>({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
        }
    }
}

TEST(ImageWriterPool, ASlowImageHoldsBackNoOtherEncodingAndImagesAreStoredInOrder) {
    std::mutex mutex;
    std::condition_variable changed;
    bool slowMayEnd = false;
    int othersEncoded = 0;
    std::vector<std::string> stored;
    ImageWriterPool pool(
        2,
        [&](const std::string& path, const cv::Mat&) -> EncodedImage {
            std::unique_lock lock(mutex);
            if (path == "0") {
                changed.wait(lock, [&] { return slowMayEnd; });
            } else {
                ++othersEncoded;
                changed.notify_all();
            }
            return std::vector<uchar>{};
        },
        [&](const std::string& path, const std::vector<uchar>&) {
            std::lock_guard lock(mutex);
            stored.push_back(path);
            return NoFailure();
        });
    for (int i = 0; i < 6; ++i) {
        ASSERT_TRUE(pool.Submit(std::to_string(i), MakeIndexedFrame(i, 32, 24)));
    }
    {
        // While image 0 is being encoded, the other writer encodes 1 and goes on to 2.
        std::unique_lock lock(mutex);
        EXPECT_TRUE(changed.wait_for(lock, kEventWait, [&] { return othersEncoded >= 2; }));
        EXPECT_TRUE(stored.empty());
        slowMayEnd = true;
        changed.notify_all();
    }
    pool.Finish();
    EXPECT_EQ(stored, std::vector<std::string>({"0", "1", "2", "3", "4", "5"}));
    EXPECT_EQ(pool.Written(), 6);
}

// A call made on a thread of its own, which the test waits for as an event: one that never
// returns fails the test instead of hanging it.
template <typename Result>
class Call {
public:
    template <typename Function>
    explicit Call(Function function) : m_future(std::async(std::launch::async, function)) {}
    bool Returned() { return m_future.wait_for(kEventWait) == std::future_status::ready; }
    Result Get() { return m_future.get(); }

private:
    std::future<Result> m_future;
};

TEST(ImageWriterPool, AStopDropsTheQueuedFramesAndFinishesOnlyTheImagesNextInTurn) {
    // The disk is slow: the store of image `storedBefore` is held. The images up to one per
    // writer past it are encoded; the encodings of later ones are held too, and the queue fills.
    const struct {
        int writers;
        int storedBefore;
    } cases[] = {{1, 0}, {2, 0}, {2, 3}, {4, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.writers << " writers, stopped while storing image " << c.storedBefore);
        TempFolder temp;
        WriterBudget budget(std::size_t{1} << 30);
        Gate disk;
        IndexGate encoder;
        std::atomic<int> encoded{0};
        std::atomic<int> submitted{0};
        std::mutex storesMutex;
        std::vector<int> stores;
        ImageWriterPool pool(
            c.writers,
            [&](const std::string& path, const cv::Mat& frame) {
                encoder.Pass(IndexOfImagePath(path));
                EncodedImage done = EncodeImage(path, frame);
                ++encoded;
                return done;
            },
            [&](const std::string& path, const std::vector<uchar>& bytes) {
                {
                    std::lock_guard lock(storesMutex);
                    stores.push_back(IndexOfImagePath(path));
                }
                disk.Pass();
                return StoreImage(path, bytes);
            },
            budget);
        const int nextInTurn = c.storedBefore + c.writers;
        disk.Allow(c.storedBefore);
        encoder.Raise(nextInTurn);
        // The walk hands in frames until the pool refuses them.
        std::jthread walk([&] {
            for (int i = 0; i < 500; ++i) {
                if (!pool.Submit(ImagePath(temp.Path(), i, "jpg"), MakeIndexedFrame(i, 160, 120))) {
                    return;
                }
                ++submitted;
            }
            ADD_FAILURE() << "the pool never refused a frame";
        });
        const OpenOnExit openDisk(disk);
        const OpenOnExit openEncoder(encoder);
        // One image is being stored, the ones after it up to one per writer are encoded, and
        // the queue is full: the walk waits for room.
        ASSERT_TRUE(disk.WaitForArrivals(c.storedBefore + 1));
        ASSERT_TRUE(QTest::qWaitFor([&] { return encoded == nextInTurn; }, kEventWaitMs));
        const int queued = c.writers * ImageWriterPool::kQueuedPerWriter;
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return submitted >= nextInTurn + queued; }, kEventWaitMs));

        // The stop waits for no disk, and the waiting walk is let go at once.
        Call<bool> stop([&] {
            pool.Stop();
            return true;
        });
        EXPECT_TRUE(stop.Returned()) << "the stop waited for the slow store";
        EXPECT_TRUE(pool.Stopped());
        disk.Open();
        encoder.Open();
        walk.join();
        pool.Finish();

        // On disk: the images stored before, and the ones next in turn, one per writer: whole,
        // in order, without a gap. Nothing else was even tried, though more were handed in.
        EXPECT_EQ(WholeImages(temp.Path()), FirstIndices(nextInTurn));
        EXPECT_EQ(stores, FirstIndices(nextInTurn));
        EXPECT_EQ(pool.Written(), nextInTurn);
        EXPECT_GE(submitted.load(), nextInTurn + queued);
        EXPECT_FALSE(pool.Failed());
        EXPECT_EQ(budget.InUse(), 0u);
    }
}

TEST(ImageWriterPool, AStopLetsGoOfAWalkWaitingForTheBudget) {
    TempFolder temp;
    // Room for one frame and a half: while the writer encodes the first, the second waits.
    const std::size_t frameBytes = 160 * 120 * 3;
    WriterBudget budget(frameBytes * 3 / 2);
    Gate encoder;
    ImageWriterPool pool(
        1,
        [&](const std::string& path, const cv::Mat& frame) {
            encoder.Pass();
            return EncodeImage(path, frame);
        },
        {}, budget);
    const OpenOnExit openEncoderAtLast(encoder);
    ASSERT_TRUE(pool.Submit(ImagePath(temp.Path(), 0, "jpg"), MakeIndexedFrame(0, 160, 120)));
    ASSERT_TRUE(encoder.WaitForArrivals(1));
    {
        Call<bool> waiting([&] {
            return pool.Submit(ImagePath(temp.Path(), 1, "jpg"), MakeIndexedFrame(1, 160, 120));
        });
        const OpenOnExit openEncoder(encoder);
        pool.Stop();
        ASSERT_TRUE(waiting.Returned()) << "the walk still waits for the budget";
        EXPECT_FALSE(waiting.Get());
    }
    pool.Finish();
    // The frame being encoded is finished; the refused one never reaches the disk.
    EXPECT_EQ(WholeImages(temp.Path()), std::vector<int>{0});
    EXPECT_EQ(budget.InUse(), 0u);
}

TEST(ImageWriterPool, TheWalksEndWaitsForTheLastImagesUntilAStop) {
    TempFolder temp;
    WriterBudget budget(std::size_t{1} << 30);
    Gate disk;
    ImageWriterPool pool(
        2, {},
        [&](const std::string& path, const std::vector<uchar>& bytes) {
            disk.Pass();
            return StoreImage(path, bytes);
        },
        budget);
    const OpenOnExit openDiskAtLast(disk);
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(pool.Submit(ImagePath(temp.Path(), i, "jpg"), MakeIndexedFrame(i, 160, 120)));
    }
    disk.Allow(1);
    ASSERT_TRUE(disk.WaitForArrivals(2));
    {
        // The range is done and the walk waits for its last images, the second of which the
        // disk holds: a stop lets it go without waiting for the disk.
        Call<bool> settling([&] {
            pool.Settle();
            return true;
        });
        pool.Stop();
        EXPECT_TRUE(settling.Returned()) << "the walk's end waited for the disk after a stop";
    }
    disk.Open();
    pool.Finish();
    // The image held and the one next in turn on the other writer are finished whole.
    EXPECT_EQ(WholeImages(temp.Path()), FirstIndices(pool.Written()));
    EXPECT_GE(pool.Written(), 2);
    EXPECT_EQ(budget.InUse(), 0u);

    // Without a stop the walk's end returns once every image is on disk.
    TempFolder second;
    ImageWriterPool whole(2, {}, {}, budget);
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(
            whole.Submit(ImagePath(second.Path(), i, "png"), MakeIndexedFrame(i, 160, 120)));
    }
    whole.Settle();
    EXPECT_EQ(whole.Written(), 5);
    EXPECT_EQ(WholeImages(second.Path()), FirstIndices(5));
}

TEST(ImageWriterPool, AStopAfterAFailureKeepsTheFailureAndStoresNothingMore) {
    TempFolder temp;
    WriterBudget budget(std::size_t{1} << 30);
    Gate disk;
    ImageWriterPool pool(
        2, {},
        [&](const std::string& path, const std::vector<uchar>& bytes) {
            disk.Pass();
            if (IndexOfImagePath(path) == 2) {
                return std::optional<WriteFailure>(
                    WriteFailure{path, WriteProblem::NoSpace, ENOSPC});
            }
            return StoreImage(path, bytes);
        },
        budget);
    const OpenOnExit openDisk(disk);
    disk.Allow(2);
    for (int i = 0; i < 6; ++i) {
        ASSERT_TRUE(pool.Submit(ImagePath(temp.Path(), i, "png"), MakeIndexedFrame(i, 160, 120)));
    }
    // Image 2 fails; nothing after it is tried.
    ASSERT_TRUE(disk.WaitForArrivals(3));
    disk.Open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return pool.Failed(); }, kEventWaitMs));
    pool.Stop();
    pool.Finish();
    EXPECT_EQ(disk.Arrived(), 3);
    EXPECT_EQ(WholeImages(temp.Path()), FirstIndices(2));
    ASSERT_TRUE(pool.FirstFailure().has_value());
    EXPECT_EQ(pool.FirstFailure()->problem, WriteProblem::NoSpace);
    EXPECT_EQ(pool.FirstFailure()->path, ImagePath(temp.Path(), 2, "png"));
    EXPECT_EQ(budget.InUse(), 0u);
}

}  // namespace
}  // namespace testing_support
