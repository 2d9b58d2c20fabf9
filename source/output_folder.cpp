// Output folder proposal from the movie path.
#include "source/output_folder.h"

namespace {

bool IsContinuationByte(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

}  // namespace

std::string ProposeOutputFolder(const std::string& moviePath) {
    std::size_t end = moviePath.size();
    for (int removed = 0; removed < 4 && end > 0; ++removed) {
        --end;
        while (end > 0 && IsContinuationByte(static_cast<unsigned char>(moviePath[end]))) {
            --end;
        }
    }
    return moviePath.substr(0, end) + "_images";
}
