// Decoded frames around the preview's position, so that steps to neighbouring frames in either
// direction are served from memory.
#pragma once

#include <cstddef>
#include <map>
#include <optional>

#include <opencv2/core.hpp>

// Holds whole frames by index within a budget in bytes; a frame put beyond the budget pushes out
// the frames farthest from the position it was put for. The frames are shared, never changed.
// Used by one thread.
class FrameCache {
public:
    explicit FrameCache(std::size_t budgetBytes) : m_budget(budgetBytes) {}

    // Keeps `frame` (not empty) as frame `index`; `position` is where the preview stands.
    void Put(int index, const cv::Mat& frame, int position);
    std::optional<cv::Mat> Find(int index) const;
    bool Has(int index) const { return m_frames.count(index) != 0; }
    void Clear();

    // How many frames of `frame`'s size fit into the budget (at least 1).
    std::size_t Capacity(const cv::Mat& frame) const;
    std::size_t Bytes() const { return m_bytes; }
    std::size_t Count() const { return m_frames.size(); }

private:
    static std::size_t BytesOf(const cv::Mat& frame);

    std::size_t m_budget;
    std::size_t m_bytes = 0;
    std::map<int, cv::Mat> m_frames;
};
