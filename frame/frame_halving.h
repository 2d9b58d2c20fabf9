// The halving steps of the view's smooth reduction, shared by the view and the readers, which
// give the preview its frames halved ahead of the view.
#pragma once

#include <opencv2/core.hpp>

// `frame` averaged in 2 x 2 boxes as long as it is at least twice `target` in both directions;
// `frame` itself (no copy) when it is not.
cv::Mat HalvedTowards(const cv::Mat& frame, cv::Size target);
// The size HalvedTowards gives a frame of `frame` size.
cv::Size HalvedSize(cv::Size frame, cv::Size target);
