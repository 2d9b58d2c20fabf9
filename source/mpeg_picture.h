// The kind of an MPEG-1, MPEG-2 or MPEG-4 Part 2 video picture, read from its picture header.
#pragma once

#include <cstddef>
#include <cstdint>

#include "source/frame_table.h"

// Reads the coding type of the first picture header in a packet: I and P pictures are reference
// pictures, B pictures bidirectional; Unknown when the packet holds no readable picture header.
FrameTable::Picture MpegPictureKind(const uint8_t* data, size_t size);

// The same for MPEG-4 Part 2 from the first video object plane's header: I, P and S (sprite)
// planes are reference pictures, B planes bidirectional.
FrameTable::Picture Mpeg4PictureKind(const uint8_t* data, size_t size);

// True when the packet holds an I plane and then a B plane: a keyframe of packed B-frames (DivX 5
// and the like), where the B-picture is the frame shown at the packet's time and the keyframe is
// shown at the time of the next packet that holds no B plane (one that codes nothing).
bool Mpeg4PackedKeyframe(const uint8_t* data, size_t size);
