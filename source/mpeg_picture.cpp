#include "source/mpeg_picture.h"

FrameTable::Picture MpegPictureKind(const uint8_t* data, size_t size) {
    // Picture start code 00 00 01 00, then 10 bits of temporal reference and 3 bits of type.
    for (size_t i = 0; i + 5 < size; ++i) {
        if (data[i] != 0 || data[i + 1] != 0 || data[i + 2] != 1 || data[i + 3] != 0) {
            continue;
        }
        switch ((data[i + 5] >> 3) & 7) {
            case 1:  // I
            case 2:  // P
                return FrameTable::Picture::Reference;
            case 3:  // B
                return FrameTable::Picture::Bidirectional;
            default:
                return FrameTable::Picture::Unknown;
        }
    }
    return FrameTable::Picture::Unknown;
}

FrameTable::Picture Mpeg4PictureKind(const uint8_t* data, size_t size) {
    // Plane start code 00 00 01 B6, then 2 bits of coding type.
    for (size_t i = 0; i + 4 < size; ++i) {
        if (data[i] == 0 && data[i + 1] == 0 && data[i + 2] == 1 && data[i + 3] == 0xb6) {
            return (data[i + 4] >> 6) == 2 ? FrameTable::Picture::Bidirectional
                                           : FrameTable::Picture::Reference;
        }
    }
    return FrameTable::Picture::Unknown;
}

bool Mpeg4PackedKeyframe(const uint8_t* data, size_t size) {
    int planes = 0;
    for (size_t i = 0; i + 4 < size; ++i) {
        if (data[i] != 0 || data[i + 1] != 0 || data[i + 2] != 1 || data[i + 3] != 0xb6) {
            continue;
        }
        const int type = data[i + 4] >> 6;
        if (planes++ == 0 && type != 0) {
            return false;
        }
        if (planes == 2) {
            return type == 2;
        }
        i += 4;
    }
    return false;
}
