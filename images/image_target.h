// The continuous export's side of the walk: kept frames become image files, written by a small
// pool of writer threads while the walk reads on; an empty frame is skipped, and a frame counts
// as settled once its image is on disk.
#pragma once

#include <optional>
#include <string>

#include "images/image_writer_pool.h"
#include "platform/write_failure.h"
#include "walk/frame_walk.h"

class ImageFileTarget final : public WalkTarget {
public:
    // `folder` ends in '/'; the images are named after `namePart` and take the `extension`
    // (without its dot), written by `writers` threads.
    ImageFileTarget(std::string folder, std::string namePart, std::string extension, int writers);

    EmptyFrame OnEmptyFrame() const override { return EmptyFrame::Skip; }
    // Hands the frame to the writers, waiting only while their queue is full. An image that no
    // name or no encoder can be found for fails here, at once; so does every frame once an
    // earlier image could not be written.
    std::optional<platform::WriteFailure> Keep(cv::Mat&& frame, int index) override;
    // The images on disk, always the first ones kept, and the first that could not be written.
    Settlement Settled(int handedOver) const override;
    // Waits until every image handed over is on disk, or was dropped behind a failed one.
    void Finish() override;

private:
    std::string m_folder;
    std::string m_namePart;
    std::string m_extension;
    // Whether an encoder exists for the images' extension, once looked up.
    std::optional<bool> m_encoderFound;
    ImageWriterPool m_pool;
};
