// The kind of an MPEG-1 or MPEG-2 video picture, read from its picture header.
#pragma once

#include <cstddef>
#include <cstdint>

#include "source/frame_table.h"

// Reads the coding type of the first picture header in a packet: I and P pictures are reference
// pictures, B pictures bidirectional; Unknown when the packet holds no readable picture header.
FrameTable::Picture MpegPictureKind(const uint8_t* data, size_t size);
