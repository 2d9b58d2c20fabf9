// The export interval in frames or seconds, and its value in whole frames.
#pragma once

// Rounds to the nearest whole number, halves away from zero (2.5 gives 3, -2.5 gives -3), in
// double precision: infinities and NaN come back as they went in.
double RoundHalfAwayFromZero(double value);

// The rounded value as an int; the smallest int when it is not finite or lies outside the
// int range.
int RoundToInt(double value);

// The interval in whole frames: the value itself when counted in frames, the value times the
// frame rate when counted in seconds, rounded as RoundToInt does; a value beyond the int range
// upwards (infinity included) is the largest int.
int IntervalInFrames(double interval, bool inSeconds, double fps);

// Frames to seconds with two decimals; a frame rate of 0 gives an infinite (or NaN) value.
double FramesToSeconds(double frames, double fps);

// Seconds to whole frames.
double SecondsToFrames(double seconds, double fps);
