// The continuous export's side of the walk: kept frames become image files, written by a small
// pool of writer threads while the walk reads on; an empty frame is skipped, and a frame counts
// as settled once its image is on disk. A stop drops the frames no writer has taken.
#pragma once

#include <atomic>
#include <optional>
#include <string>
#include <vector>

#include "images/frame_list.h"
#include "images/image_names.h"
#include "images/image_writer_pool.h"
#include "platform/write_failure.h"
#include "walk/frame_walk.h"

class ImageFileTarget final : public WalkTarget {
public:
    // The images are named as `names` says, encoded as `encoding` says by `writers` threads
    // within `budget`.
    ImageFileTarget(ImageNames names, int writers, ImageEncoding encoding = {},
                    WriterBudget& budget = WriterBudget::Process());

    EmptyFrame OnEmptyFrame() const override { return EmptyFrame::Skip; }
    // Hands the frame to the writers, waiting only while their queue is full or the budget
    // spent. An image that no name or no encoder can be found for fails here, at once; so does
    // every frame once an earlier image could not be written. After a stop the frame is dropped,
    // as the frames still queued are, which is no failure.
    std::optional<platform::WriteFailure> Keep(cv::Mat&& frame, int index) override;
    // The images on disk, always the first ones kept, and the first that could not be written.
    Settlement Settled(int handedOver) const override;
    // Waits until every image handed over is on disk, or was dropped behind a failed one. After
    // a stop it waits for nothing, so that the walk lets go of the movie at once: the frames no
    // writer has taken are dropped, and the images the writers hold (at most one each) are
    // finished in the background; WaitForWriters waits for them.
    void Finish() override;

    // The images on disk, in the order kept, as the frame list lists them.
    std::vector<ListedFrame> WrittenFrames() const;

    // Stops the run from any thread without waiting (see ImageWriterPool::Stop).
    void Stop();
    // A stop also comes as `request` (a stop flag that cannot call Stop, such as a signal
    // handler's): seen before each frame is queued and when the walk finishes. Must outlive this.
    void FollowStopRequest(const std::atomic<bool>& request) { m_stopRequest = &request; }
    // Waits until the writers have ended: every image they were to finish is on disk.
    void WaitForWriters();

    // The images written.
    int Written() const { return m_pool.Written(); }

private:
    ImageNames m_names;
    // Every frame the writers took, in the order kept; the first Written() of them are on disk.
    std::vector<ListedFrame> m_handedOver;
    // Whether an encoder exists for the images' extension, once looked up.
    std::optional<bool> m_encoderFound;
    const std::atomic<bool>* m_stopRequest = nullptr;
    ImageWriterPool m_pool;
};
