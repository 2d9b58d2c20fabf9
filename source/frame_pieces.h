// The frames a run reads, cut at keyframes into pieces that decode on their own, and how many
// decoders decode them at once.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

// The frames read frames[first] … frames[end - 1], all decoded from one keyframe: a decoder that
// jumps there needs nothing of the frames before it. `pictures` of them are converted; `span`
// frames lie from the keyframe to the last of them, the most its decoder decodes.
struct FramePiece {
    int keyframe = 0;
    std::size_t first = 0;
    std::size_t end = 0;
    std::size_t pictures = 0;
    int span = 0;

    bool operator==(const FramePiece&) const = default;
};

// Cuts `frames` (rising) where the keyframe before a frame (`keyframeOf`) changes; `pictured`
// says which are converted (empty: all). Empty when a frame's keyframe is not known (negative).
std::vector<FramePiece> CutAtKeyframes(const std::vector<int>& frames,
                                       const std::vector<bool>& pictured,
                                       const std::function<int(int)>& keyframeOf);

// How the pieces are decoded: by `decoders` decoders at once with `threadsEach` threads each;
// no decoders when one decoder reading on does better.
struct PieceDecoding {
    int decoders = 0;
    int threadsEach = 1;

    bool operator==(const PieceDecoding&) const = default;
};

// The pictures waiting to be taken in order are at most `picturesAhead`: the pieces are decoded
// side by side only as far as their pictures fit, and a piece of many pictures (every frame of a
// long group of pictures) holds up the decoders behind it. Several decoders are used where at
// least four pieces fit (two on two or three cores, or where the frames lie so far apart that one
// decoder would jump to each, throwing away what its threads decode past it); each gets a share of
// `cores` as threads, no more than its pieces' frames keep busy. Otherwise one decoder on frame
// threads reading on does better. Each decoder opens the movie anew, which costs about what
// decoding a few frames does: no more decoders are opened than the frames to decode keep busy.
PieceDecoding ChoosePieceDecoding(const std::vector<FramePiece>& pieces, int cores,
                                  int picturesAhead);
