// The clip extraction test's side of the walk: kept frames are appended to one movie clip, and
// an empty frame ends the walk.
#pragma once

#include <memory>
#include <string>

#include <opencv2/core.hpp>

#include "clip/clip_encoder.h"

#include "walk/frame_walk.h"

// The step of a clip test: the interval truncated toward zero and taken as frames whatever its
// unit; below 1, not finite or beyond the int range it is 1.
int ClipStepFrames(double interval);

// The clip's path: folder (ending in '/') + name part + ".mov", the name part shortened only
// where the file name would exceed the file system's limit.
std::string ClipPath(const std::string& folder, const std::string& namePart);

class ClipTarget final : public WalkTarget {
public:
    // Opens the writer (MPEG-4, "mp4v", in QuickTime) at the movie's rate and frame size; an
    // existing file is replaced. A writer that does not open appends nothing, without a message.
    ClipTarget(const std::string& path, double fps, cv::Size frameSize);
    // Releases the writer, which completes the clip.
    ~ClipTarget() override;

    EmptyFrame OnEmptyFrame() const override { return EmptyFrame::End; }
    // A frame the encoder refuses is left out of the clip; the walk goes on, and nothing fails.
    std::optional<platform::WriteFailure> Keep(cv::Mat&& frame, int index) override;

private:
    std::unique_ptr<ClipEncoder> m_encoder;  // null where it did not open
};
