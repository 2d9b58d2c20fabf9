// Kept frames handed to the image writers.
#include "images/image_target.h"

#include <algorithm>
#include <variant>

using platform::WriteFailure;

ImageFileTarget::ImageFileTarget(ImageNames names, int writers, ImageEncoding encoding,
                                 WriterBudget& budget)
    : m_names(std::move(names)),
      m_pool(
          writers,
          [encoding](const std::string& path, const cv::Mat& frame) {
              return EncodeImage(path, frame, encoding);
          },
          {}, budget) {}

std::vector<ListedFrame> ImageFileTarget::WrittenFrames() const {
    const std::size_t written =
        std::min(m_handedOver.size(), static_cast<std::size_t>(std::max(0, m_pool.Written())));
    return {m_handedOver.begin(), m_handedOver.begin() + static_cast<std::ptrdiff_t>(written)};
}

std::optional<WriteFailure> ImageFileTarget::Keep(cv::Mat&& frame, int index) {
    std::variant<ImageNames::Named, WriteFailure> image = m_names.For(index);
    if (WriteFailure* failure = std::get_if<WriteFailure>(&image)) {
        return std::move(*failure);
    }
    auto& [path, listed, tags] = std::get<ImageNames::Named>(image);
    // Every image of a run has the same extension: its encoder is looked up once.
    if (!m_encoderFound) {
        m_encoderFound = HaveImageWriterFor(path);
    }
    if (frame.empty() || !*m_encoderFound) {
        // No frame or no encoder: refused whatever the writers would do, and said why
        // here, before anything goes to them.
        EncodedImage encoded = EncodeImage(path, frame);
        if (WriteFailure* failure = std::get_if<WriteFailure>(&encoded)) {
            return std::move(*failure);
        }
    }
    if (m_stopRequest && *m_stopRequest) {
        m_pool.Stop();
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
