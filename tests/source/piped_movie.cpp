// Indexed frames written raw into the ffmpeg command's standard input.
#include "tests/source/piped_movie.h"

#include <cstdio>
#include <sstream>
#include <stdexcept>

#include <opencv2/core.hpp>

#include "tests/support/test_movie.h"

namespace testing_support {

std::filesystem::path WritePipedMovie(const std::filesystem::path& folder, const std::string& name,
                                      const PipedMovieRecipe& recipe) {
    const std::filesystem::path movie = folder / (name + recipe.extension);
    std::ostringstream command;
    command << "ffmpeg -nostdin -hide_banner -loglevel error -y -f rawvideo -pix_fmt bgr24 -s "
            << recipe.width << "x" << recipe.height << " -r " << recipe.fps << " -i pipe:0 -c:v "
            << recipe.encoder << " -pix_fmt yuv420p -g " << recipe.keyframeInterval;
    if (recipe.encoder == "libx264") {
        command << " -preset ultrafast -crf 18 -keyint_min " << recipe.keyframeInterval
                << " -sc_threshold 0";
    } else {
        command << " -q:v 2";
    }
    command << " " << recipe.options << " '" << movie.string() << "'";
    // -nostdin only keeps ffmpeg from reading the terminal; the frames come as its input file.
    FILE* pipe = ::popen(command.str().c_str(), "w");
    if (pipe == nullptr) {
        throw std::runtime_error("cannot start ffmpeg");
    }
    bool written = true;
    for (int i = 0; i < recipe.frames && written; ++i) {
        const cv::Mat frame = MakeIndexedFrame(recipe.firstIndex + i, recipe.width, recipe.height);
        const cv::Mat whole = frame.isContinuous() ? frame : frame.clone();
        const size_t bytes = whole.total() * whole.elemSize();
        written = std::fwrite(whole.data, 1, bytes, pipe) == bytes;
    }
    if (::pclose(pipe) != 0 || !written || !std::filesystem::exists(movie)) {
        throw std::runtime_error("ffmpeg could not write " + movie.string());
    }
    return movie;
}

}  // namespace testing_support
