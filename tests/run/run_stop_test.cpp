// Stopping a run whose images go to a slow disk: the window waits only until the walk has let go
// of the movie, never for a store; the frames waiting for the writers are dropped, and the images
// next in turn (one per writer at most) are finished whole in the background before the end of
// the run arrives.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QObject>
#include <QTest>
#include <atomic>
#include <future>
#include <memory>

#include "images/image_files.h"
#include "images/image_writer_pool.h"
#include "images/writer_budget.h"
#include "platform/worker_thread.h"
#include "run/export_job.h"
#include "run/run_events.h"
#include "run/run_lifecycle.h"
#include "source/movie_capture.h"
#include "tests/support/event_wait.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_movie.h"
#include "tests/support/writer_seams.h"
#include "tests/support/written_files.h"

namespace testing_support {
namespace {

constexpr int kWriters = 2;

// The disk every store of the run goes through.
Gate* g_disk = nullptr;

// The continuous export's target as the export's worker uses it, with the stores going through
// the slow disk.
class SlowDiskTarget final : public WalkTarget {
public:
    explicit SlowDiskTarget(std::string folder)
        : m_folder(std::move(folder)),
          m_pool(kWriters, {}, [](const std::string& path, const std::vector<uchar>& bytes) {
              g_disk->Pass();
              return StoreImage(path, bytes);
          }) {}
    EmptyFrame OnEmptyFrame() const override { return EmptyFrame::End; }
    std::optional<platform::WriteFailure> Keep(cv::Mat&& frame, int index) override {
        if (m_pool.Submit(ImagePath(m_folder, index, "jpg"), std::move(frame)) ||
            m_pool.Stopped()) {
            return std::nullopt;
        }
        return m_pool.FirstFailure();
    }
    Settlement Settled(int) const override { return {m_pool.Written(), m_pool.FirstFailure()}; }
    void Finish() override { m_pool.Settle(); }
    void Stop() { m_pool.Stop(); }
    void WaitForWriters() { m_pool.Finish(); }
    int Written() const { return m_pool.Written(); }

private:
    std::string m_folder;
    ImageWriterPool m_pool;
};

// The export's worker procedure, with the slow disk.
RunOutcome SlowDiskExport(const ExportJob& job, RunWalk& walk) {
    RunOutcome outcome;
    SlowDiskTarget target(job.folder);
    walk.Walk(target, [&target] { target.Stop(); });
    target.WaitForWriters();
    outcome.kept = target.Written();
    return outcome;
}

// The window's side: the end of the run is handled as the dialog handles it.
class Window final : public QObject {
public:
    RunLifecycle* run = nullptr;
    bool ended = false;

protected:
    void customEvent(QEvent* event) override {
        platform::ReceivePostedEvent();
        if (event->type() == WM_EXPORT_ENDED && !run->ExportingFlag()) {
            run->OnEnded();
            ended = true;
        }
    }
};

TEST(RunStop, TheWindowNeverWaitsForTheDiskAndOnlyTheImagesNextInTurnAreFinished) {
    TempFolder temp;
    const std::filesystem::path movie =
        WriteIndexedMovie(temp.Path(), "walk", MovieRecipe{.frames = 120});
    MovieCapture capture;
    ASSERT_EQ(capture.Open(movie.string()), OpenProblem::None);

    // The stop as the window asks for it: on opening a movie or closing (the wait for the walk),
    // and on "中止" (no wait at all).
    const struct {
        const char* name;
        void (RunLifecycle::*stop)();
    } stops[] = {{"StopWalk", &RunLifecycle::StopWalk},
                 {"RequestStop", &RunLifecycle::RequestStop}};
    for (const auto& s : stops) {
        SCOPED_TRACE(s.name);
        const std::filesystem::path out = temp.Path() / s.name;
        std::filesystem::create_directories(out);
        Gate disk;
        g_disk = &disk;
        Window window;
        {
            RunLifecycle run;
            window.run = &run;
            auto job = std::make_unique<ExportJob>();
            job->capture = &capture;
            job->folder = out.string() + "/";
            job->step = 1;
            job->firstFrame = 0;
            job->lastFrame = 119;
            run.Start(SlowDiskExport, std::move(job), &window);
            const OpenOnExit openDisk(disk);
            // The first image is on its way to the disk, which holds it.
            ASSERT_TRUE(disk.WaitForArrivals(1));

            std::future<void> stop = std::async(std::launch::async, [&] { (run.*s.stop)(); });
            const bool returned = stop.wait_for(kEventWait) == std::future_status::ready;
            EXPECT_TRUE(returned) << "the window waited for the disk";
            if (!returned) {
                disk.Open();
                stop.wait();
            }
            EXPECT_TRUE(run.IsStopped());
            // The image next in turn is still being stored: the run has not ended yet.
            EXPECT_TRUE(run.ExportingFlag());
            EXPECT_EQ(run.State(), RunState::Stopping);
            EXPECT_FALSE(run.CanStart());
            EXPECT_EQ(FileNames(out), std::vector<std::string>{});

            disk.Open();
            ASSERT_TRUE(QTest::qWaitFor([&] { return window.ended; }, kEventWaitMs));
            EXPECT_EQ(run.State(), RunState::Idle);
            // Whole images from the first on, without a gap: the one being stored and, at
            // most, the others next in turn, one per writer. The frames waiting were dropped.
            const std::vector<int> written = WholeImages(out);
            ASSERT_FALSE(written.empty());
            EXPECT_LE(written.size(), static_cast<std::size_t>(kWriters));
            EXPECT_EQ(written, FirstIndices(static_cast<int>(written.size())));
            EXPECT_EQ(run.Outcome().kept, static_cast<int>(written.size()));
            EXPECT_EQ(disk.Arrived(), static_cast<int>(written.size()));
        }
        g_disk = nullptr;
    }
}

}  // namespace
}  // namespace testing_support
