// The image writer pool: every frame handed in becomes its image, whole, whatever the number of
// writers; the queue stays bounded while the writers are busy; the first failed write stops the
// pool, and nothing that waited behind it is written.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

#include "images/image_files.h"
#include "images/image_writer_pool.h"
#include "tests/support/event_wait.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_movie.h"

namespace testing_support {
namespace {

std::string ImagePath(const std::filesystem::path& folder, int index, const std::string& ext) {
    char name[32];
    std::snprintf(name, sizeof name, "f_%06d.%s", index, ext.c_str());
    return (folder / name).string();
}

// The files of a folder: each must be an image (no temporary file is left) holding the frame its
// name says; returns their indices.
std::vector<int> WholeImages(const std::filesystem::path& folder) {
    std::vector<int> indices;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        EXPECT_EQ(name.rfind("f_", 0), 0u) << "a file that is no image: " << name;
        const int index = std::stoi(name.substr(2, 6));
        EXPECT_EQ(ReadImageFileIndex(entry.path()), index) << name;
        indices.push_back(index);
    }
    std::sort(indices.begin(), indices.end());
    return indices;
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

// Writers that wait at a gate until the test opens it, counting the frames under way.
class GatedWrites {
public:
    bool Encode(const std::string&, const cv::Mat&, std::vector<uchar>&, std::string&) {
        std::unique_lock lock(m_mutex);
        ++m_writing;
        m_changed.notify_all();
        m_changed.wait(lock, [&] { return m_open; });
        --m_writing;
        ++m_written;
        return true;
    }
    bool WaitForWriting(int count) {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, kEventWait, [&] { return m_writing == count; });
    }
    void Open() {
        std::lock_guard lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }
    int Written() {
        std::lock_guard lock(m_mutex);
        return m_written;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_writing = 0;
    int m_written = 0;
    bool m_open = false;
};

TEST(ImageWriterPool, TheQueueIsBoundedAndTheWalkWaitsOnlyWhenItIsFull) {
    const int writers = 2;
    const int room = writers * ImageWriterPool::kQueuedPerWriter;
    GatedWrites gate;
    // Encoding waits at the gate; nothing is stored.
    ImageWriterPool pool(
        writers,
        [&](const std::string& path, const cv::Mat& frame, std::vector<uchar>& bytes,
            std::string& reason) { return gate.Encode(path, frame, bytes, reason); },
        [](const std::string&, const std::vector<uchar>&, std::string&) { return true; });
    // Both writers hold a frame at the gate; the queue then takes `room` more without waiting.
    for (int i = 0; i < writers; ++i) {
        ASSERT_TRUE(pool.Submit("frame", MakeIndexedFrame(i, 32, 24)));
    }
    ASSERT_TRUE(gate.WaitForWriting(writers));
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
    EXPECT_EQ(gate.Written(), writers + room + 1);
    EXPECT_EQ(pool.Written(), writers + room + 1);
}

TEST(ImageWriterPool, AFailedWriteOnOneWriterStopsThePool) {
    TempFolder temp;
    const std::filesystem::path kept = temp.Path() / "kept";
    const std::filesystem::path gone = temp.Path() / "gone";
    std::filesystem::create_directories(kept);
    std::filesystem::create_directories(gone);
    // The folder of one image disappears before it is written: that write fails for real.
    std::filesystem::remove_all(gone);
    for (const int writers : {1, 2, 4}) {
        SCOPED_TRACE(testing::Message() << writers << " writers");
        std::filesystem::remove_all(kept);
        std::filesystem::create_directories(kept);
        ImageWriterPool pool(writers);
        for (int i = 0; i < 10; ++i) {
            ASSERT_TRUE(pool.Submit(ImagePath(kept, i, "png"), MakeIndexedFrame(i, 320, 240)));
        }
        const std::string failing = ImagePath(gone, 10, "png");
        ASSERT_TRUE(pool.Submit(failing, MakeIndexedFrame(10, 320, 240)));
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
        EXPECT_EQ(pool.FirstFailure()->path, failing);
        EXPECT_FALSE(pool.FirstFailure()->reason.empty());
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

TEST(ImageWriterPool, ASlowImageHoldsBackNoOtherEncodingAndImagesAreStoredInOrder) {
    std::mutex mutex;
    std::condition_variable changed;
    bool slowMayEnd = false;
    int othersEncoded = 0;
    std::vector<std::string> stored;
    ImageWriterPool pool(
        2,
        [&](const std::string& path, const cv::Mat&, std::vector<uchar>&, std::string&) {
            std::unique_lock lock(mutex);
            if (path == "0") {
                changed.wait(lock, [&] { return slowMayEnd; });
            } else {
                ++othersEncoded;
                changed.notify_all();
            }
            return true;
        },
        [&](const std::string& path, const std::vector<uchar>&, std::string&) {
            std::lock_guard lock(mutex);
            stored.push_back(path);
            return true;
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

}  // namespace
}  // namespace testing_support
