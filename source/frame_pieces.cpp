// Cutting the frames read at keyframes, and the number of decoders for them.
#include "source/frame_pieces.h"

#include <algorithm>

namespace {

// The frames a decoder is to decode at the least for its opening to pay: opening the movie anew
// costs about what decoding two or three of them does.
constexpr std::size_t kFramesPerDecoder = 24;
// The frames of a piece that keep one more of its decoder's frame threads busy.
constexpr std::size_t kFramesPerThread = 8;

}  // namespace

std::vector<FramePiece> CutAtKeyframes(const std::vector<int>& frames,
                                       const std::vector<bool>& pictured,
                                       const std::function<int(int)>& keyframeOf) {
    std::vector<FramePiece> pieces;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const int keyframe = keyframeOf(frames[i]);
        if (keyframe < 0) {
            return {};
        }
        if (pieces.empty() || pieces.back().keyframe != keyframe) {
            pieces.push_back({keyframe, i, i, 0});
        }
        pieces.back().end = i + 1;
        pieces.back().span = frames[i] - keyframe + 1;
        if (pictured.empty() || (i < pictured.size() && pictured[i])) {
            ++pieces.back().pictures;
        }
    }
    return pieces;
}

PieceDecoding ChoosePieceDecoding(const std::vector<FramePiece>& pieces, int cores,
                                  int picturesAhead) {
    if (pieces.size() < 2 || cores < 2) {
        return {};
    }
    std::size_t pictures = 0;
    std::size_t wanted = 0;
    std::size_t span = 0;
    for (const FramePiece& piece : pieces) {
        pictures += piece.pictures;
        wanted += piece.end - piece.first;
        span += static_cast<std::size_t>(std::max(piece.span, 1));
    }
    // The pictures of a piece in the middle of the run, rounded up.
    const std::size_t perPiece =
        std::max<std::size_t>(1, (pictures + pieces.size() - 1) / pieces.size());
    const std::size_t fit = static_cast<std::size_t>(std::max(picturesAhead, 1)) / perPiece;
    const std::size_t busy = std::max<std::size_t>(2, span / kFramesPerDecoder);
    const int decoders =
        static_cast<int>(std::min({fit, busy, pieces.size(), static_cast<std::size_t>(cores)}));
    // Frames far apart: one decoder would jump to each, throwing away what its threads decode
    // past it; two decoders of their own already do better. Frames close together: one decoder
    // reads on, on every core, unless several pieces go side by side.
    const long long covered = static_cast<long long>(pieces.back().keyframe) + pieces.back().span -
                              pieces.front().keyframe;
    const bool farApart = covered > static_cast<long long>(wanted) * cores;
    if (decoders < (farApart || cores <= 3 ? 2 : 4)) {
        return {};
    }
    // No more threads than a piece has frames to keep busy: a thread more only decodes past the
    // piece's last frame what is thrown away.
    const int threads = static_cast<int>(std::min<std::size_t>(
        span / pieces.size() / kFramesPerThread, static_cast<std::size_t>(cores / decoders)));
    return {decoders, std::max(1, threads)};
}
