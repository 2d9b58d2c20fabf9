// The units of an H.264 packet that FFmpeg's decoder drops whole: an IDR unit whose slice is not
// intra, as some recorders write before a packet's real IDR picture.
#pragma once

#include <cstddef>
#include <cstdint>

struct AVCodecParameters;
struct AVPacket;

// How the stream's packets frame their units: the bytes of each unit's length (1, 2 or 4) where
// they are length-prefixed (MP4, Matroska), 0 where they start with start codes; -1 for codecs
// other than H.264.
int UnitFraming(const AVCodecParameters* codec);

// True when the packet holds a unit that the decoder drops whole (see above): it logs an error
// and decodes the rest, so that the picture is whole but the movie would look damaged.
bool HasDroppedUnit(const uint8_t* data, size_t size, int framing);

// Takes those units out of the packet's `size` bytes at `data`; returns the size left.
size_t RemoveDroppedUnits(uint8_t* data, size_t size, int framing);

// The same on a packet, made writable first where it has such a unit; false when it cannot be.
bool RemoveDroppedUnits(AVPacket* packet, int framing);
