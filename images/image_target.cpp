// Kept frames handed to the image writers.
#include "images/image_target.h"

#include <algorithm>
#include <variant>

using platform::WriteFailure;
using platform::WriteProblem;

ImageFileTarget::ImageFileTarget(std::string folder, std::string namePart, std::string extension,
                                 int writers, ImageEncoding encoding, WriterBudget& budget)
    : m_folder(std::move(folder)),
      m_namePart(std::move(namePart)),
      m_extension(std::move(extension)),
      m_metadata(encoding.metadata),
      m_pool(
          writers,
          [encoding](const std::string& path, const cv::Mat& frame) {
              return EncodeImage(path, frame, encoding);
          },
          {}, budget) {}

void ImageFileTarget::NameBy(NamePattern pattern, std::shared_ptr<const FrameTimes> times) {
    m_pattern = std::move(pattern);
    m_times = std::move(times);
}

std::vector<ListedFrame> ImageFileTarget::WrittenFrames() const {
    const std::size_t written =
        std::min(m_handedOver.size(), static_cast<std::size_t>(std::max(0, m_pool.Written())));
    return {m_handedOver.begin(), m_handedOver.begin() + static_cast<std::ptrdiff_t>(written)};
}

std::optional<WriteFailure> ImageFileTarget::Keep(cv::Mat&& frame, int index) {
    ListedFrame listed{index, 0.0, false, {}};
    if (m_times != nullptr && index >= 0 && index < m_times->Count()) {
        listed.seconds = m_times->seconds[static_cast<std::size_t>(index)];
        listed.keyframe = m_times->keyframes[static_cast<std::size_t>(index)];
    }
    const std::string path =
        m_pattern.ImagePath(m_folder, m_namePart, index, listed.seconds, m_extension);
    // Every image of a run has the same extension: its encoder is looked up once.
    if (!m_encoderFound && !path.empty()) {
        m_encoderFound = HaveImageWriterFor(path);
    }
    if (path.empty()) {
        // The message names the folder that the image was for, as there is no name to tell.
        return WriteFailure{m_folder, WriteProblem::NoName, 0};
    }
    if (frame.empty() || !*m_encoderFound) {
        // No name, no frame or no encoder: refused whatever the writers would do, and said why
        // here, before anything goes to them.
        EncodedImage encoded = EncodeImage(path, frame);
        if (WriteFailure* failure = std::get_if<WriteFailure>(&encoded)) {
            return std::move(*failure);
        }
    }
    if (m_stopRequest && *m_stopRequest) {
        m_pool.Stop();
    }
    listed.file = path.substr(m_folder.size());
    StillTags tags;
    if (m_tags != nullptr) {
        tags = TagsOfFrame(*m_tags, listed.seconds, m_metadata);
        listed.captured = tags.captured;
        listed.place = tags.place;
    }
    if (m_pool.Submit(path, std::move(frame), std::move(tags))) {
        m_handedOver.push_back(std::move(listed));
        return std::nullopt;
    }
    // Refused by a stop: dropped, as the frames still queued are, which is no failure.
    if (m_pool.Stopped() && !m_pool.Failed()) {
        return std::nullopt;
    }
    // Refused because an earlier image could not be written: that one is why.
    return m_pool.FirstFailure();
}

WalkTarget::Settlement ImageFileTarget::Settled(int) const {
    Settlement settlement{m_pool.Written(), std::nullopt};
    if (m_pool.Failed()) {
        settlement.failure = m_pool.FirstFailure();
    }
    return settlement;
}

void ImageFileTarget::Finish() {
    if (m_stopRequest && *m_stopRequest) {
        m_pool.Stop();
    }
    m_pool.Settle();
}

void ImageFileTarget::Stop() {
    m_pool.Stop();
}

void ImageFileTarget::WaitForWriters() {
    m_pool.Finish();
}
