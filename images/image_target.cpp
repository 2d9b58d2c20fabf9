// Kept frames handed to the image writers.
#include "images/image_target.h"

#include <mutex>
#include <variant>

#include <opencv2/imgcodecs.hpp>

using platform::WriteFailure;

namespace {

// OpenCV's lookup of an encoder by name is not safe from several threads at once, and batch
// exports run side by side.
std::mutex g_encoderLookup;

bool HaveEncoderFor(const std::string& path) {
    std::lock_guard lock(g_encoderLookup);
    return cv::haveImageWriter(path);
}

}  // namespace

ImageFileTarget::ImageFileTarget(std::string folder, std::string namePart, std::string extension,
                                 int writers, WriterBudget& budget)
    : m_folder(std::move(folder)),
      m_namePart(std::move(namePart)),
      m_extension(std::move(extension)),
      m_pool(writers, {}, {}, budget) {}

std::optional<WriteFailure> ImageFileTarget::Keep(cv::Mat&& frame, int index) {
    const std::string path = MakeImagePath(m_folder, m_namePart, index, m_extension);
    // Every image of a run has the same extension: its encoder is looked up once.
    if (!m_encoderFound && !path.empty()) {
        m_encoderFound = HaveEncoderFor(path);
    }
    if (path.empty() || frame.empty() || !*m_encoderFound) {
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
    if (m_pool.Submit(path, std::move(frame))) {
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
    if (m_pool.Stopped()) {
        return;
    }
    m_pool.Finish();
}

void ImageFileTarget::Stop() {
    m_pool.Stop();
}

void ImageFileTarget::WaitForWriters() {
    m_pool.Finish();
}
