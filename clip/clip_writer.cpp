// The clip writer and the clip's step and path.
#include "clip/clip_writer.h"

#include <climits>
#include <cmath>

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

ClipTarget::ClipTarget(const std::string& path, double fps, cv::Size frameSize)
    : m_encoder(ClipEncoder::Open(path, fps, frameSize)) {}

// The encoder completes the clip as it goes.
ClipTarget::~ClipTarget() = default;

std::optional<platform::WriteFailure> ClipTarget::Keep(cv::Mat&& frame, int) {
    // A frame the encoder refuses is left out of the clip.
    if (m_encoder) {
        m_encoder->Append(frame);
    }
    return std::nullopt;
}
