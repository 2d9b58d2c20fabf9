// The preview's frame cache: the frames nearest the position are the ones kept.
#include "preview/frame_cache.h"

#include <algorithm>
#include <cstdlib>

std::size_t FrameCache::BytesOf(const cv::Mat& frame) {
    return frame.total() * frame.elemSize();
}

std::size_t FrameCache::Capacity(const cv::Mat& frame) const {
    const std::size_t bytes = BytesOf(frame);
    return bytes == 0 ? 1 : std::max<std::size_t>(1, m_budget / bytes);
}

void FrameCache::Put(int index, const cv::Mat& frame, int position) {
    if (frame.empty()) {
        return;
    }
    if (const auto old = m_frames.find(index); old != m_frames.end()) {
        m_bytes -= BytesOf(old->second);
        m_frames.erase(old);
    }
    const std::size_t bytes = BytesOf(frame);
    // The frames farthest from the position go first, the new one last of all.
    const auto distance = [position](int i) { return std::abs(static_cast<long>(i) - position); };
    while (!m_frames.empty() && m_bytes + bytes > m_budget) {
        const auto first = m_frames.begin();
        const auto last = std::prev(m_frames.end());
        const auto farthest = distance(first->first) >= distance(last->first) ? first : last;
        if (distance(farthest->first) < distance(index)) {
            return;  // the new frame is the farthest of all
        }
        m_bytes -= BytesOf(farthest->second);
        m_frames.erase(farthest);
    }
    if (bytes > m_budget) {
        return;
    }
    m_frames.emplace(index, frame);
    m_bytes += bytes;
}

std::optional<cv::Mat> FrameCache::Find(int index) const {
    const auto found = m_frames.find(index);
    if (found == m_frames.end()) {
        return std::nullopt;
    }
    return found->second;
}

void FrameCache::Clear() {
    m_frames.clear();
    m_bytes = 0;
}
