// Kept frames handed to the image writers.
#include "images/image_target.h"

#include <mutex>

#include <opencv2/imgcodecs.hpp>

namespace {

// OpenCV's lookup of an encoder by name is not safe from several threads at once, and batch
// exports run side by side.
std::mutex g_encoderLookup;

bool HaveEncoderFor(const std::string& path) {
    std::lock_guard lock(g_encoderLookup);
    return cv::haveImageWriter(path);
}

}  // namespace

ImageFileTarget::ImageFileTarget(std::string folder, std::string namePart, int writers,
                                 WriterBudget& budget)
    : m_folder(std::move(folder)),
      m_namePart(std::move(namePart)),
      m_pool(writers, {}, {}, budget) {}

bool ImageFileTarget::Keep(cv::Mat&& frame, int index) {
    if (m_failure) {
        return false;
    }
    const std::string path = MakeImagePath(m_folder, m_namePart, index);
    // Every image of a run has the same extension: its encoder is looked up once.
    if (!m_encoderFound && !path.empty()) {
        m_encoderFound = HaveEncoderFor(path);
    }
    if (path.empty() || frame.empty() || !*m_encoderFound) {
        // No name, no frame or no encoder: refused whatever the writers would do, and said why
        // here, before anything goes to them.
        std::vector<uchar> bytes;
        std::string reason;
        if (!EncodeImage(path, frame, bytes, &reason)) {
            m_failure = WriteFailure{path, reason};
            return false;
        }
    }
    if (m_stopRequest && *m_stopRequest) {
        m_pool.Stop();
    }
    if (m_pool.Submit(path, std::move(frame))) {
        return true;
    }
    // Refused by a stop: dropped, as the frames still queued are, which is no failure.
    return m_pool.Stopped() && !m_pool.Failed();
}

int ImageFileTarget::Settled(int) const {
    return m_pool.Written();
}

bool ImageFileTarget::Failed() const {
    return m_failure.has_value() || m_pool.Failed();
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

std::optional<WriteFailure> ImageFileTarget::Failure() const {
    if (m_failure) {
        return m_failure;
    }
    if (const std::optional<ImageWriterPool::Failure> failure = m_pool.FirstFailure()) {
        return WriteFailure{failure->path, failure->reason};
    }
    return std::nullopt;
}
