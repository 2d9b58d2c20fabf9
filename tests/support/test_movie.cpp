// Index blocks: a 5 x 4 grid, 16 bits of index and a 4-bit check, white for a set bit.
#include "tests/support/test_movie.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include <cstdio>
#include <sstream>
#include <stdexcept>

#include <opencv2/imgproc.hpp>

#include "tests/support/test_images.h"

namespace testing_support {

namespace {

constexpr int kColumns = 5;
constexpr int kRows = 4;

int CheckBits(int index) {
    return ((index & 0xF) + ((index >> 4) & 0xF) + ((index >> 8) & 0xF) + ((index >> 12) & 0xF) +
            5) &
           0xF;
}

unsigned Code(int index) {
    return static_cast<unsigned>(index) | (CheckBits(index) << 16);
}

cv::Rect Cell(int cell, int width, int height) {
    const int column = cell % kColumns;
    const int row = cell / kColumns;
    const int left = column * width / kColumns;
    const int right = (column + 1) * width / kColumns;
    const int top = row * height / kRows;
    const int bottom = (row + 1) * height / kRows;
    return cv::Rect(left, top, right - left, bottom - top);
}

}  // namespace

cv::Mat MakeIndexedFrame(int index, int width, int height) {
    cv::Mat frame(height, width, CV_8UC3, cv::Scalar(0, 0, 0));
    const unsigned code = Code(index);
    for (int cell = 0; cell < kColumns * kRows; ++cell) {
        if (code & (1u << cell)) {
            frame(Cell(cell, width, height)).setTo(cv::Scalar(255, 255, 255));
        }
    }
    return frame;
}

void MarkIndex(cv::Mat& frame, int index) {
    const unsigned code = Code(index);
    for (int cell = 0; cell < kColumns * kRows; ++cell) {
        const cv::Rect whole = Cell(cell, frame.cols, frame.rows);
        // A little more than the middle half that the reader looks at.
        const cv::Rect middle(whole.x + whole.width / 5, whole.y + whole.height / 5,
                              whole.width - 2 * (whole.width / 5),
                              whole.height - 2 * (whole.height / 5));
        frame(middle).setTo((code & (1u << cell)) ? cv::Scalar(255, 255, 255)
                                                  : cv::Scalar(0, 0, 0));
    }
}

std::filesystem::path WriteZeroedIndexedMovie(const std::filesystem::path& folder) {
    const std::filesystem::path intact = WriteIndexedMovie(
        folder, "intact", MovieRecipe{.frames = 200, .width = 160, .height = 120});
    std::string bytes;
    {
        std::ifstream in(intact, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(bytes.size() / 5), 8192, '\0');
    const std::filesystem::path movie = folder / "damaged.avi";
    std::ofstream(movie, std::ios::binary) << bytes;
    return movie;
}

std::filesystem::path WriteIndexedMovie(const std::filesystem::path& folder,
                                        const std::string& name, const MovieRecipe& recipe) {
    const std::filesystem::path path = folder / (name + recipe.extension);
    // FFmpeg's encoders as a movie program's writer sets them: full-range 4:2:0 MJPEG, MPEG-4
    // Part 2 with a keyframe every 12 frames, both at a fine fixed quantiser.
    std::string codec;
    if (recipe.fourcc == "MJPG") {
        codec = "-c:v mjpeg -pix_fmt yuvj420p -q:v 3";
    } else if (recipe.fourcc == "mp4v") {
        codec = "-c:v mpeg4 -pix_fmt yuv420p -q:v 3 -g 12 -tag:v mp4v";
    } else {
        throw std::runtime_error("no encoder for the test movie's code " + recipe.fourcc);
    }
    std::ostringstream command;
    command.precision(17);
    command << "ffmpeg -nostdin -hide_banner -loglevel error -y -f rawvideo -pix_fmt bgr24 -s "
            << recipe.width << "x" << recipe.height << " -framerate " << recipe.fps << " -i - "
            << codec << " '" << path.string() << "'";
    FILE* pipe = ::popen(command.str().c_str(), "w");
    if (pipe == nullptr) {
        throw std::runtime_error("cannot write test movie " + path.string());
    }
    bool written = true;
    for (int index = 0; index < recipe.frames && written; ++index) {
        const cv::Mat frame = MakeIndexedFrame(index, recipe.width, recipe.height);
        const std::size_t bytes = frame.total() * frame.elemSize();
        written = std::fwrite(frame.data, 1, bytes, pipe) == bytes;
    }
    if (::pclose(pipe) != 0 || !written) {
        throw std::runtime_error("cannot write test movie " + path.string());
    }
    return path;
}

int ReadFrameIndex(const cv::Mat& frame) {
    if (frame.empty() || frame.cols < kColumns * 4 || frame.rows < kRows * 4) {
        return -1;
    }
    cv::Mat grey;
    if (frame.channels() == 1) {
        grey = frame;
    } else if (frame.channels() == 4) {
        cv::cvtColor(frame, grey, cv::COLOR_BGRA2GRAY);
    } else {
        cv::cvtColor(frame, grey, cv::COLOR_BGR2GRAY);
    }
    unsigned code = 0;
    for (int cell = 0; cell < kColumns * kRows; ++cell) {
        const cv::Rect whole = Cell(cell, grey.cols, grey.rows);
        // The middle half of the cell: away from edges blurred by compression or scaling.
        const cv::Rect middle(whole.x + whole.width / 4, whole.y + whole.height / 4,
                              std::max(1, whole.width / 2), std::max(1, whole.height / 2));
        const double mean = cv::mean(grey(middle))[0];
        if (mean > 160.0) {
            code |= 1u << cell;
        } else if (mean >= 96.0) {
            return -1;  // neither black nor white: not an index frame
        }
    }
    const int index = static_cast<int>(code & 0xFFFF);
    return static_cast<int>(code >> 16) == CheckBits(index) ? index : -1;
}

int ReadImageFileIndex(const std::filesystem::path& path) {
    return ReadFrameIndex(DecodeImageFile(path));
}

int ReadImageIndex(const QImage& image, const QRect& area) {
    const QImage part = image.copy(area).convertToFormat(QImage::Format_RGB888);
    const cv::Mat rgb(part.height(), part.width(), CV_8UC3, const_cast<uchar*>(part.constBits()),
                      static_cast<size_t>(part.bytesPerLine()));
    cv::Mat bgr;
    cv::cvtColor(rgb, bgr, cv::COLOR_RGB2BGR);
    return ReadFrameIndex(bgr);
}

}  // namespace testing_support
