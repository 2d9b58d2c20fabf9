// Scaling a frame into a picture area of the view's canvas, with smooth reduction.
#pragma once

#include <opencv2/core.hpp>

// Scales `frame` (8-bit; 1 channel grey, 3 channels blue-green-red or 4 channels
// blue-green-red-alpha) to the size of `target` and writes it there as opaque 32-bit pixels in
// blue, green, red, 255 byte order (the layout of QImage::Format_RGB32). `target` is a CV_8UC4
// view into the canvas and keeps its buffer. Reduction averages the frame's pixels; other
// frames (other depths or channel counts) leave the target black.
void ScaleFrameInto(const cv::Mat& frame, cv::Mat& target);
