// Output folder proposal from the movie path.
#include "images/output_folder.h"

std::string ProposeOutputFolder(const std::string& moviePath) {
    const std::size_t nameStart =
        moviePath.rfind('/') == std::string::npos ? 0 : moviePath.rfind('/') + 1;
    const std::size_t dot = moviePath.rfind('.');
    // A dot that opens the name (".hidden") starts no extension.
    const bool hasExtension = dot != std::string::npos && dot > nameStart;
    return moviePath.substr(0, hasExtension ? dot : moviePath.size()) + "_images";
}
