// Output folder proposal from the movie path.
#include "images/output_folder.h"

#include "platform/utf8_text.h"

std::string ProposeOutputFolder(const std::string& moviePath) {
    std::size_t end = moviePath.size();
    for (int removed = 0; removed < 4 && end > 0; ++removed) {
        --end;
        while (end > 0 && platform::IsContinuationByte(moviePath[end])) {
            --end;
        }
    }
    return moviePath.substr(0, end) + "_images";
}
