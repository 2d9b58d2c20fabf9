// The clip writer and the clip's step and path.
#include "clip/clip_writer.h"

#include <climits>
#include <cmath>
#include <exception>

#include "images/image_files.h"

int ClipStepFrames(double interval) {
    const double whole = std::trunc(interval);
    if (!(whole >= 1.0) || whole > static_cast<double>(INT_MAX)) {
        return 1;
    }
    return static_cast<int>(whole);
}

std::string ClipPath(const std::string& folder, const std::string& namePart) {
    const std::string extension = ".mov";
    return folder + FitNamePart(namePart, extension) + extension;
}

ClipTarget::ClipTarget(const std::string& path, double fps, cv::Size frameSize) {
    try {
        m_writer.open(path, cv::VideoWriter::fourcc('m', 'p', '4', 'v'), fps, frameSize, true);
    } catch (const std::exception&) {
        // A rate or size that the encoder refuses: the clip stays unwritten.
    }
}

ClipTarget::~ClipTarget() {
    try {
        m_writer.release();
    } catch (const std::exception&) {
    }
}

std::optional<platform::WriteFailure> ClipTarget::Keep(cv::Mat&& frame, int) {
    if (!m_writer.isOpened()) {
        return std::nullopt;
    }
    try {
        m_writer.write(frame);
    } catch (const std::exception&) {
        // A frame the encoder refuses is left out of the clip.
    }
    return std::nullopt;
}
