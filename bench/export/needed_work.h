// The work that fast mode cannot do without: decoding, on one core, only the frames that the
// frames kept need, told from the packets' own flags.
#pragma once

#include <filesystem>
#include <vector>

namespace bench {

struct NeededWork {
    int frames = 0;           // the frames decoded
    double cpuSeconds = 0.0;  // the processor time of decoding them on one thread
};

// For each frame of `kept` (indices in the order frames are shown, rising) the frames from the
// keyframe before it up to it in the order they are decoded, leaving out those that no frame
// refers to (an H.264 unit's nal_ref_idc of 0) but the kept one itself; all of them decoded once,
// on one thread, by FFmpeg's decoder alone. Frames 0 … none when the movie cannot be read.
NeededWork DecodeNeededFrames(const std::filesystem::path& movie, const std::vector<int>& kept);

}  // namespace bench
