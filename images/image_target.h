// The continuous export's side of the walk: kept frames become image files, written by a small
// pool of writer threads while the walk reads on; an empty frame is skipped, and the progress
// counts images ("枚") once they are on disk.
#pragma once

#include <optional>
#include <string>

#include "images/image_files.h"
#include "images/image_writer_pool.h"
#include "walk/frame_walk.h"

class ImageFileTarget final : public WalkTarget {
public:
    // `folder` ends in '/'. The images are written by `writers` threads.
    ImageFileTarget(std::string folder, std::string namePart,
                    int writers = ImageWriterPool::WritersOfARun());

    EmptyFrame OnEmptyFrame() const override { return EmptyFrame::Skip; }
    const char* CountUnit() const override { return "枚"; }
    // Hands the frame to the writers, waiting only while their queue is full. False once an
    // image could not be written (this one or an earlier one); Failure() then tells which and
    // why. An image that no name or no encoder can be found for fails here, at once.
    bool Keep(cv::Mat&& frame, int index) override;
    // The images on disk: always the first ones kept.
    int Settled(int handedOver) const override;
    bool Failed() const override;
    // Waits until every image handed over is on disk, or was dropped behind a failed one.
    void Finish() override;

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
    ImageWriterPool m_pool;
};
