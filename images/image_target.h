// The continuous export's side of the walk: kept frames become image files, written by a small
// pool of writer threads while the walk reads on; an empty frame is skipped, and the progress
// counts images ("枚") once they are on disk. A stop drops the frames no writer has taken.
#pragma once

#include <atomic>
#include <optional>
#include <string>

#include "images/image_files.h"
#include "images/image_writer_pool.h"
#include "walk/frame_walk.h"

class ImageFileTarget final : public WalkTarget {
public:
    // `folder` ends in '/'. The images are written by `writers` threads, within `budget`.
    ImageFileTarget(std::string folder, std::string namePart,
                    int writers = ImageWriterPool::WritersOfARun(),
                    WriterBudget& budget = WriterBudget::Process());

    EmptyFrame OnEmptyFrame() const override { return EmptyFrame::Skip; }
    const char* CountUnit() const override { return "枚"; }
    // Hands the frame to the writers, waiting only while their queue is full or the budget
    // spent. False once an image could not be written (this one or an earlier one); Failure()
    // then tells which and why. An image that no name or no encoder can be found for fails here,
    // at once. After a stop the frame is dropped, as the frames still queued are.
    bool Keep(cv::Mat&& frame, int index) override;
    // The images on disk: always the first ones kept.
    int Settled(int handedOver) const override;
    bool Failed() const override;
    // Waits until every image handed over is on disk, or was dropped behind a failed one. After
    // a stop it waits for nothing, so that the walk lets go of the movie at once: the frames no
    // writer has taken are dropped, and the images the writers hold (at most one each) are
    // finished in the background; WaitForWriters waits for them.
    void Finish() override;

    // Stops the run from any thread without waiting (see ImageWriterPool::Stop).
    void Stop();
    // A stop also comes as `request` (a stop flag that cannot call Stop, such as a signal
    // handler's): seen before each frame is queued and when the walk finishes. Must outlive this.
    void FollowStopRequest(const std::atomic<bool>& request) { m_stopRequest = &request; }
    // Waits until the writers have ended: every image they were to finish is on disk.
    void WaitForWriters();

    // The images written, and the first that could not be.
    int Written() const { return m_pool.Written(); }
    std::optional<WriteFailure> Failure() const;

private:
    std::string m_folder;
    std::string m_namePart;
    // Found before an image went to the writers.
    std::optional<WriteFailure> m_failure;
    // Whether an encoder exists for the images' extension, once looked up.
    std::optional<bool> m_encoderFound;
    const std::atomic<bool>* m_stopRequest = nullptr;
    ImageWriterPool m_pool;
};
