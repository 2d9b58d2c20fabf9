// UTF-8 byte strings: where characters begin, so that a name is never cut inside one.
#pragma once

namespace platform {

// True for the second, third or fourth byte of a UTF-8 character.
inline bool IsContinuationByte(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

}  // namespace platform
