// Kept frames written as image files.
#include "export/image_target.h"

bool ImageFileTarget::Keep(const cv::Mat& frame, int index) {
    const std::string path = MakeImagePath(m_folder, m_namePart, index);
    std::string reason;
    if (WriteImage(path, frame, &reason)) {
        return true;
    }
    // Each failed write replaces the one before, so Failure() tells of the latest; a later success
    // leaves it set.
    m_failure = WriteFailure{path, reason};
    return false;
}
