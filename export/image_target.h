// The continuous export's side of the walk: kept frames become image files, an empty frame is
// skipped, and the progress counts images ("枚").
#pragma once

#include <string>

#include "export/frame_walk.h"

class ImageFileTarget final : public WalkTarget {
public:
    // `folder` ends in '/'.
    ImageFileTarget(std::string folder, std::string namePart)
        : m_folder(std::move(folder)), m_namePart(std::move(namePart)) {}

    EmptyFrame OnEmptyFrame() const override { return EmptyFrame::Skip; }
    const char* CountUnit() const override { return "枚"; }
    // A failed write is not reported; the run goes on and the image still counts.
    void Keep(const cv::Mat& frame, int index) override;

private:
    std::string m_folder;
    std::string m_namePart;
};
