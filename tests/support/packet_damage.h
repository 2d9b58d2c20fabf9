// Copies of a movie with some of its video packets damaged, found by the list ffprobe gives:
// damage that leaves the stream's packets apart, so that the frames around it are known.
#pragma once

#include <cstddef>
#include <filesystem>
#include <vector>

namespace testing_support {

struct ListedPacket {
    size_t position = 0;
    size_t size = 0;
    bool keyframe = false;
};

// The packets of the movie's video stream in the order they are stored, as ffprobe lists them.
std::vector<ListedPacket> ListedPackets(const std::filesystem::path& movie);

// Overwrites with zeros `count` packets of the movie's video stream that are not keyframes, from
// the `first`-th in the order they are stored on, each but for its first `keep` bytes (a
// keyframe's packet may hold several units of the stream, which would then run together).
// Returns the copy, "zeroed_" and the movie's name beside it.
std::filesystem::path PacketsZeroed(const std::filesystem::path& movie, int first, int count,
                                    size_t keep);

// Overwrites with noise the picture data of the raw stream's packets from `first` to `last`
// places after its `keyframe`-th keyframe in the order they are stored (0: the keyframe itself):
// each packet's last unit (its picture's slice) past its first bytes, so that the headers stay
// readable and the packets apart. Returns the copy, "overwritten_" and the movie's name beside it.
std::filesystem::path SlicesOverwritten(const std::filesystem::path& movie, int keyframe, int first,
                                        int last);

// A copy of an MP4 movie of H.264 (its index after its data, units with 4-byte lengths) whose
// first packet starts with a stray IDR unit holding a P slice, as some recorders write: the slice
// of the second packet, its unit made an IDR one and its slice type written as a plain P (0).
// FFmpeg's decoder drops that unit and decodes the rest. Returns the copy, "stray_" and the
// movie's name beside it.
std::filesystem::path StrayUnitPrepended(const std::filesystem::path& movie);

}  // namespace testing_support
