// The rules that list the frames a run keeps in place of an interval: N evenly spread over the
// range on the movie's clock, the frames at given places, the keyframes of the range.
#pragma once

#include <optional>
#include <vector>

#include "source/frame_times.h"
#include "walk/movie_place.h"

// `count` frames of the range `first` … `last` (included, within the movie), rising: at the times
// t(first) + k × (t(last) − t(first)) / (count − 1), k = 0 … count − 1, the frame on screen at
// each; where one frame is on screen at two of these times (a frame held long on a movie whose
// rate varies) the later time takes the next frame not yet taken, so that there are always
// `count` of them. Every frame of the range when it holds no more than `count`.
std::vector<int> FramesEvenlySpread(const FrameTimes& times, int first, int last, int count);

// The frames at `places`, rising, each once; or the first place (in the order given) that lies
// past the movie's end.
struct PlacedFrames {
    std::vector<int> frames;
    std::optional<MoviePlace> pastTheEnd;
};
PlacedFrames FramesAtPlaces(const FrameTimes& times, const std::vector<MoviePlace>& places);

// The keyframes from `first` to `last` (included), rising.
std::vector<int> KeyframesOf(const FrameTimes& times, int first, int last);
