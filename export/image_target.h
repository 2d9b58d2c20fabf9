// The continuous export's side of the walk: kept frames become image files, an empty frame is
// skipped, and the progress counts images ("枚").
#pragma once

#include <optional>
#include <string>

#include "export/frame_walk.h"
#include "export/image_files.h"

class ImageFileTarget final : public WalkTarget {
public:
    // `folder` ends in '/'.
    ImageFileTarget(std::string folder, std::string namePart)
        : m_folder(std::move(folder)), m_namePart(std::move(namePart)) {}

    EmptyFrame OnEmptyFrame() const override { return EmptyFrame::Skip; }
    const char* CountUnit() const override { return "枚"; }
    // False when the image could not be written; Failure() then tells which and why.
    bool Keep(const cv::Mat& frame, int index) override;

    const std::optional<WriteFailure>& Failure() const { return m_failure; }

private:
    std::string m_folder;
    std::string m_namePart;
    std::optional<WriteFailure> m_failure;
};
