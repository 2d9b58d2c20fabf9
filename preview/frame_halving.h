// The halving steps of the view's smooth reduction, shared by the view and the preview's reader,
// which halves the frames it keeps ahead of the view so that the view's result stays the same.
#pragma once

#include <opencv2/core.hpp>

// `frame` averaged in 2 x 2 boxes as long as it is at least twice `target` in both directions;
// `frame` itself (no copy) when it is not.
cv::Mat HalvedTowards(const cv::Mat& frame, cv::Size target);
