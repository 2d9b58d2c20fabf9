// Kept frames written as image files.
#include "export/image_target.h"

#include "export/image_files.h"

void ImageFileTarget::Keep(const cv::Mat& frame, int index) {
    WriteImage(MakeImagePath(m_folder, m_namePart, index), frame);
}
