// The small grey copy of a picture that the picks measure: each pixel the mean of the block of
// whole pixels it covers.
#pragma once

#include <opencv2/core.hpp>

// `plane` (8-bit, one channel) made `size`, no larger than it: output pixel (x, y) is the rounded
// mean of the pixels [x·W/w, (x+1)·W/w) × [y·H/h, (y+1)·H/h) of the W × H plane. One pass over
// the plane's bytes, a tenth of the cost of OpenCV's area interpolation at a fractional scale.
void ShrinkToGrey(const cv::Mat& plane, cv::Size size, cv::Mat& grey);
