// The writers' budget: a share waits while the budget is spent, unless it holds nothing; the
// bytes a writer pool holds (frames waiting and being encoded, encoded images waiting to be
// stored) never exceed its budget; pools that share one budget all finish, and none starves.
#include <gtest/gtest.h>

#include <QTest>
#include <atomic>
#include <future>
#include <map>
#include <mutex>
#include <thread>

#include "images/image_files.h"
#include "images/image_writer_pool.h"
#include "images/writer_budget.h"
#include "tests/support/event_wait.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_movie.h"
#include "tests/support/writer_seams.h"

namespace testing_support {
namespace {

// Waits for a call made on a thread of its own; false when it does not return.
template <typename Result>
bool Returns(std::future<Result>& call) {
    return call.wait_for(kEventWait) == std::future_status::ready;
}

TEST(WriterBudget, AShareWaitsWhileTheBudgetIsSpentUnlessItHoldsNothing) {
    WriterBudget budget(100);
    const auto never = [] { return false; };
    auto first = std::make_unique<WriterBudget::Share>(budget);
    WriterBudget::Share second(budget);
    ASSERT_TRUE(first->Take(80, never));
    // Holding nothing, a share takes its bytes at once, beyond the limit if need be.
    ASSERT_TRUE(second.Take(30, never));
    EXPECT_EQ(budget.InUse(), 110u);
    EXPECT_EQ(first->Held(), 80u);
    EXPECT_EQ(second.Held(), 30u);

    // Holding something, it waits until the bytes fit.
    std::future<bool> waiting =
        std::async(std::launch::async, [&] { return first->Take(10, never); });
    second.Give(30);
    ASSERT_TRUE(Returns(waiting));
    EXPECT_TRUE(waiting.get());
    EXPECT_EQ(budget.InUse(), 90u);

    // A wait ends without taking anything once it is cancelled.
    std::atomic<bool> cancelled{false};
    std::future<bool> cancelledWait = std::async(
        std::launch::async, [&] { return first->Take(50, [&] { return cancelled.load(); }); });
    cancelled = true;
    first->Wake();
    ASSERT_TRUE(Returns(cancelledWait));
    EXPECT_FALSE(cancelledWait.get());
    EXPECT_EQ(budget.InUse(), 90u);

    // Bytes taken without waiting, as a writer takes them, may go beyond the limit.
    first->TakeNow(20);
    EXPECT_EQ(budget.InUse(), 110u);
    // A share that goes gives back what it held.
    first.reset();
    EXPECT_EQ(budget.InUse(), 0u);
}

TEST(WriterBudget, TheDefaultHoldsSeveral1080pFramesWithinASmallShareOfMemory) {
    const std::size_t limit = WriterBudget::DefaultLimit();
    const std::size_t frame1080p = std::size_t{1920} * 1080 * 3;
    EXPECT_LE(limit, std::size_t{256} << 20);
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    const std::size_t memory = static_cast<std::size_t>(pages) * static_cast<std::size_t>(pageSize);
    EXPECT_LE(limit, memory / 8);
    if (memory / 8 >= (std::size_t{64} << 20)) {
        EXPECT_GE(limit, 10 * frame1080p);
    }
    EXPECT_EQ(WriterBudget::Process().Limit(), limit);
}

// What the writers hold, as the test sees it through the encode and store functions: every frame
// handed in until its encoding ends, then its encoded bytes until they are stored. The pool
// charges a frame before Submit returns and gives its bytes back only after the encoding or the
// store has returned, so this never counts more than the pool holds.
class BytesInFlight {
public:
    void Submitted(std::size_t frameBytes) { Add(static_cast<long long>(frameBytes)); }
    void Encoded(const std::string& path, std::size_t frameBytes, std::size_t encodedBytes) {
        std::lock_guard lock(m_mutex);
        m_encoded[path] = encodedBytes;
        m_now += static_cast<long long>(encodedBytes) - static_cast<long long>(frameBytes);
    }
    void Stored(const std::string& path) {
        std::lock_guard lock(m_mutex);
        m_now -= static_cast<long long>(m_encoded[path]);
        m_encoded.erase(path);
    }
    long long Peak() {
        std::lock_guard lock(m_mutex);
        return m_peak;
    }

private:
    void Add(long long bytes) {
        std::lock_guard lock(m_mutex);
        m_now += bytes;
        m_peak = std::max(m_peak, m_now);
    }
    std::mutex m_mutex;
    std::map<std::string, std::size_t> m_encoded;
    long long m_now = 0;
    long long m_peak = 0;
};

TEST(WriterBudget, TheBytesAPoolHoldsNeverExceedItsBudget) {
    const int width = 160;
    const int height = 120;
    const std::size_t frameBytes = std::size_t{160} * 120 * 3;
    const struct {
        int writers;
        double budgetFrames;
        int takenWhileHeld;  // frames handed in while the encodings are held
    } cases[] = {{1, 1.0, 1}, {2, 2.5, 2}, {4, 3.0, 3}, {2, 0.5, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.writers << " writers, budget of " << c.budgetFrames << " frames");
        TempFolder temp;
        const std::size_t limit = static_cast<std::size_t>(c.budgetFrames * frameBytes);
        // A budget smaller than one frame lets one frame through at a time.
        const long long most = static_cast<long long>(std::max(limit, frameBytes));
        WriterBudget budget(limit);
        BytesInFlight inFlight;
        std::atomic<bool> withinBudget{true};
        const auto checkBudget = [&] {
            if (budget.InUse() > static_cast<std::size_t>(most)) {
                withinBudget = false;
            }
        };
        Gate encoder;
        ImageWriterPool pool(
            c.writers,
            [&](const std::string& path, const cv::Mat& frame) {
                encoder.Pass();
                checkBudget();
                EncodedImage done = EncodeImage(path, frame);
                const auto* bytes = std::get_if<std::vector<uchar>>(&done);
                inFlight.Encoded(path, frameBytes, bytes != nullptr ? bytes->size() : 0);
                return done;
            },
            [&](const std::string& path, const std::vector<uchar>& bytes) {
                checkBudget();
                std::optional<platform::WriteFailure> done = StoreImage(path, bytes);
                inFlight.Stored(path);
                return done;
            },
            budget);
        constexpr int kFrames = 30;
        std::atomic<int> submitted{0};
        std::jthread walk([&] {
            for (int i = 0; i < kFrames; ++i) {
                cv::Mat frame = MakeIndexedFrame(i, width, height);
                ASSERT_TRUE(pool.Submit(ImagePath(temp.Path(), i, "jpg"), std::move(frame)));
                inFlight.Submitted(frameBytes);
                checkBudget();
                ++submitted;
            }
        });
        const OpenOnExit openEncoder(encoder);
        // While the encodings are held, the pool takes only what fits in the budget.
        ASSERT_TRUE(encoder.WaitForArrivals(std::min(c.writers, c.takenWhileHeld)));
        ASSERT_TRUE(QTest::qWaitFor([&] { return submitted >= c.takenWhileHeld; }, kEventWaitMs));
        EXPECT_EQ(submitted.load(), c.takenWhileHeld);
        encoder.Open();
        walk.join();
        pool.Finish();

        EXPECT_EQ(WholeImages(temp.Path()), FirstIndices(kFrames));
        EXPECT_LE(inFlight.Peak(), most);
        EXPECT_TRUE(withinBudget);
        EXPECT_EQ(budget.InUse(), 0u);
    }
}

TEST(WriterBudget, PoolsSharingABudgetAllFinishAndAPoolHoldingNothingNeverWaits) {
    const std::size_t frameBytes = std::size_t{160} * 120 * 3;
    WriterBudget budget(2 * frameBytes);
    TempFolder temp;
    const std::filesystem::path heldFolder = temp.Path() / "held";
    const std::filesystem::path freeFolder = temp.Path() / "free";
    std::filesystem::create_directories(heldFolder);
    std::filesystem::create_directories(freeFolder);

    // The first pool's encodings are held, and it takes the whole budget.
    Gate encoder;
    ImageWriterPool held(
        2,
        [&](const std::string& path, const cv::Mat& frame) {
            encoder.Pass();
            return EncodeImage(path, frame);
        },
        {}, budget);
    constexpr int kFrames = 12;
    std::atomic<int> heldSubmitted{0};
    std::jthread heldWalk([&] {
        for (int i = 0; i < kFrames; ++i) {
            ASSERT_TRUE(
                held.Submit(ImagePath(heldFolder, i, "png"), MakeIndexedFrame(i, 160, 120)));
            ++heldSubmitted;
        }
    });
    const OpenOnExit openEncoder(encoder);
    ASSERT_TRUE(encoder.WaitForArrivals(2));
    ASSERT_TRUE(QTest::qWaitFor([&] { return heldSubmitted >= 2; }, kEventWaitMs));
    EXPECT_GE(budget.InUse(), budget.Limit());

    // The second pool still moves on, a frame at a time, and finishes meanwhile.
    {
        ImageWriterPool free(2, {}, {}, budget);
        std::future<bool> freeWalk = std::async(std::launch::async, [&] {
            for (int i = 0; i < kFrames; ++i) {
                if (!free.Submit(ImagePath(freeFolder, i, "png"), MakeIndexedFrame(i, 160, 120))) {
                    return false;
                }
            }
            free.Finish();
            return true;
        });
        const bool returned = Returns(freeWalk);
        EXPECT_TRUE(returned) << "a pool that held nothing was kept waiting";
        if (!returned) {
            encoder.Open();
        }
        EXPECT_TRUE(freeWalk.get());
        EXPECT_EQ(free.Written(), kFrames);
    }
    EXPECT_EQ(WholeImages(freeFolder), FirstIndices(kFrames));
    EXPECT_EQ(heldSubmitted.load(), 2);

    // Once the first pool's encodings go on, it finishes too; both hand frames in side by side.
    encoder.Open();
    heldWalk.join();
    held.Finish();
    EXPECT_EQ(WholeImages(heldFolder), FirstIndices(kFrames));

    const std::filesystem::path sideBySide[] = {temp.Path() / "a", temp.Path() / "b"};
    {
        ImageWriterPool a(2, {}, {}, budget);
        ImageWriterPool b(2, {}, {}, budget);
        ImageWriterPool* pools[] = {&a, &b};
        std::vector<std::thread> walks;
        for (int p = 0; p < 2; ++p) {
            std::filesystem::create_directories(sideBySide[p]);
            walks.emplace_back([&, p] {
                for (int i = 0; i < 40; ++i) {
                    ASSERT_TRUE(pools[p]->Submit(ImagePath(sideBySide[p], i, "jpg"),
                                                 MakeIndexedFrame(i, 160, 120)));
                }
                pools[p]->Finish();
            });
        }
        for (std::thread& walk : walks) {
            walk.join();
        }
    }
    for (const std::filesystem::path& folder : sideBySide) {
        EXPECT_EQ(WholeImages(folder), FirstIndices(40));
    }
    EXPECT_EQ(budget.InUse(), 0u);
}

}  // namespace
}  // namespace testing_support
