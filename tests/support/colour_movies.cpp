// Patch movies encoded through ffmpeg's scale and zscale filters, losslessly where the encoder
// can, so that what comes back differs from what went in by the conversion alone.
#include "tests/support/colour_movies.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

#include "tests/support/test_images.h"

namespace testing_support {

namespace {

std::string Quoted(const std::filesystem::path& path) {
    return "'" + path.string() + "'";
}

// The filters that make the encoder's input from the patches' RGB picture (taken as BT.709).
std::string EncodingFilter(const ColourMovieRecipe& recipe) {
    const std::string format = recipe.bits > 8 ? "yuv420p10le" : "yuv420p";
    const std::string range = recipe.fullRange ? "full" : "limited";
    if (!recipe.light.empty()) {
        const std::string transfer = recipe.light == "pq" ? "smpte2084" : "arib-std-b67";
        return "zscale=pin=709:tin=709:rin=full:p=709:t=linear:npl=100,format=gbrpf32le,zscale=p="
               "2020:"
               "t=" +
               transfer + ":m=2020_ncl:r=" + range + ":npl=100,format=" + format;
    }
    if (recipe.matrix == "bt2020") {
        return "zscale=pin=709:tin=709:rin=full:p=2020:t=2020_10:m=2020_ncl:r=" + range +
               ",format=" + format;
    }
    return "scale=out_color_matrix=" + recipe.matrix +
           ":out_range=" + (recipe.fullRange ? "pc" : "tv") +
           ":flags=bicubic+accurate_rnd+full_chroma_int,format=" + format;
}

std::string Tags(const ColourMovieRecipe& recipe) {
    std::string tags;
    if (recipe.fullRange || recipe.tagged) {
        tags += std::string(" -color_range ") + (recipe.fullRange ? "pc" : "tv");
    }
    if (!recipe.tagged) {
        return tags;
    }
    std::string matrix = "bt709";
    std::string primaries = "bt709";
    std::string transfer = "bt709";
    if (recipe.matrix == "bt601") {
        matrix = primaries = transfer = "smpte170m";
    } else if (recipe.matrix == "bt2020" || !recipe.light.empty()) {
        matrix = "bt2020nc";
        primaries = "bt2020";
        transfer = recipe.light == "pq"    ? "smpte2084"
                   : recipe.light == "hlg" ? "arib-std-b67"
                                           : "bt2020-10";
    }
    return tags + " -colorspace " + matrix + " -color_primaries " + primaries + " -color_trc " +
           transfer;
}

std::string EncoderOptions(const std::string& encoder) {
    if (encoder == "libx264") {
        return " -preset ultrafast -qp 0";
    }
    if (encoder == "libx265") {
        return " -preset ultrafast -x265-params lossless=1:log-level=error";
    }
    if (encoder == "libvpx-vp9") {
        return " -lossless 1 -deadline realtime -cpu-used 8";
    }
    return "";
}

uint32_t ReadSize(const std::string& bytes, std::size_t at) {
    return (static_cast<uint32_t>(static_cast<unsigned char>(bytes[at])) << 24) |
           (static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 16) |
           (static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 8) |
           static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 3]));
}

void WriteSize(std::string& bytes, std::size_t at, uint32_t size) {
    for (int i = 0; i < 4; ++i) {
        bytes[at + i] = static_cast<char>((size >> (24 - 8 * i)) & 0xff);
    }
}

// The box of `type` among the boxes between `begin` and `end`; npos when none.
std::size_t FindBox(const std::string& bytes, std::size_t begin, std::size_t end,
                    const std::string& type) {
    for (std::size_t at = begin; at + 8 <= end;) {
        const uint32_t size = ReadSize(bytes, at);
        if (size < 8 || at + size > end) {
            return std::string::npos;
        }
        if (bytes.compare(at + 4, 4, type) == 0) {
            return at;
        }
        at += size;
    }
    return std::string::npos;
}

}  // namespace

const std::array<cv::Vec3b, kPatchCount>& PatchColours() {
    static const std::array<cv::Vec3b, kPatchCount> colours{{
        {191, 191, 191},
        {191, 191, 0},
        {0, 191, 191},
        {0, 191, 0},
        {191, 0, 191},
        {191, 0, 0},
        {0, 0, 191},
        {255, 0, 0},
        {0, 255, 0},
        {0, 0, 255},
        {255, 255, 255},
        {128, 128, 128},
        {0, 0, 0},
        {200, 120, 60},
        {60, 160, 220},
        {24, 24, 24},
    }};
    return colours;
}

cv::Mat PatchPicture(int width, int height) {
    cv::Mat picture(height, width, CV_8UC3);
    for (int patch = 0; patch < kPatchCount; ++patch) {
        const cv::Vec3b rgb = PatchColours()[patch];
        const int column = patch % 4;
        const int row = patch / 4;
        const cv::Rect area(column * width / 4, row * height / 4,
                            (column + 1) * width / 4 - column * width / 4,
                            (row + 1) * height / 4 - row * height / 4);
        picture(area).setTo(cv::Scalar(rgb[2], rgb[1], rgb[0]));
    }
    return picture;
}

std::vector<cv::Vec3d> MeasurePatches(const cv::Mat& picture) {
    std::vector<cv::Vec3d> patches;
    const double scale = picture.depth() == CV_16U ? 1.0 / 257.0 : 1.0;
    for (int patch = 0; patch < kPatchCount; ++patch) {
        const int column = patch % 4;
        const int row = patch / 4;
        const int width = picture.cols / 4;
        const int height = picture.rows / 4;
        const cv::Rect middle(column * picture.cols / 4 + width / 4,
                              row * picture.rows / 4 + height / 4, std::max(1, width / 2),
                              std::max(1, height / 2));
        const cv::Scalar mean = cv::mean(picture(middle));
        patches.emplace_back(mean[2] * scale, mean[1] * scale, mean[0] * scale);
    }
    return patches;
}

double LargestPatchError(const std::vector<cv::Vec3d>& measured,
                         const std::vector<cv::Vec3d>& expected) {
    double largest = 0.0;
    for (std::size_t patch = 0; patch < std::min(measured.size(), expected.size()); ++patch) {
        for (int channel = 0; channel < 3; ++channel) {
            largest =
                std::max(largest, std::abs(measured[patch][channel] - expected[patch][channel]));
        }
    }
    return measured.size() == expected.size() ? largest : 1e9;
}

std::vector<cv::Vec3d> PatchesWentIn() {
    std::vector<cv::Vec3d> patches;
    for (const cv::Vec3b& rgb : PatchColours()) {
        patches.emplace_back(rgb[0], rgb[1], rgb[2]);
    }
    return patches;
}

std::filesystem::path WriteColourMovie(const std::filesystem::path& folder, const std::string& name,
                                       const ColourMovieRecipe& recipe) {
    const std::filesystem::path picture = folder / (name + "_in.png");
    const cv::Mat in =
        recipe.picture.empty() ? PatchPicture(recipe.width, recipe.height) : recipe.picture;
    if (!WriteTestImage(picture, in)) {
        throw std::runtime_error("cannot write " + picture.string());
    }
    const std::filesystem::path movie = folder / (name + recipe.extension);
    std::ostringstream command;
    command << "ffmpeg -nostdin -hide_banner -loglevel error -y -loop 1 -i " << Quoted(picture)
            << " -frames:v " << recipe.frames << " -vf " << Quoted(EncodingFilter(recipe))
            << " -c:v " << recipe.encoder << EncoderOptions(recipe.encoder) << Tags(recipe) << " "
            << Quoted(movie);
    if (std::system(command.str().c_str()) != 0) {
        throw std::runtime_error("ffmpeg failed: " + command.str());
    }
    return movie;
}

cv::Mat DecodeFirstFrameThrough(const std::filesystem::path& movie, const std::string& filter,
                                const std::string& pixelFormat) {
    const std::filesystem::path image =
        movie.parent_path() / (movie.stem().string() + "_" + pixelFormat + "_ffmpeg.png");
    std::ostringstream command;
    command << "ffmpeg -nostdin -hide_banner -loglevel error -y -i " << Quoted(movie)
            << " -frames:v 1";
    if (!filter.empty()) {
        command << " -vf " << Quoted(filter);
    }
    command << " -pix_fmt " << pixelFormat << " " << Quoted(image);
    if (std::system(command.str().c_str()) != 0) {
        return {};
    }
    return DecodeImageFile(image, ImageRead::AsStored);
}

bool TagDolbyVisionProfile5(const std::filesystem::path& movie) {
    std::string bytes;
    {
        std::ifstream in(movie, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // moov after mdat: growing it moves no sample.
    const std::size_t data = FindBox(bytes, 0, bytes.size(), "mdat");
    const std::size_t moov = FindBox(bytes, 0, bytes.size(), "moov");
    if (data == std::string::npos || moov == std::string::npos || moov < data) {
        return false;
    }
    std::vector<std::size_t> path{moov};
    for (const char* type : {"trak", "mdia", "minf", "stbl", "stsd"}) {
        const std::size_t parent = path.back();
        const std::size_t childrenStart = parent + 8;
        const std::size_t at =
            FindBox(bytes, childrenStart, parent + ReadSize(bytes, parent), type);
        if (at == std::string::npos) {
            return false;
        }
        path.push_back(at);
    }
    // The first sample entry follows stsd's version, flags and entry count.
    const std::size_t entry = path.back() + 16;
    if (bytes.compare(entry + 4, 4, "hvc1") != 0 && bytes.compare(entry + 4, 4, "hev1") != 0) {
        return false;
    }
    path.push_back(entry);
    // dvcC: version 1.0; profile 5, level 6, an RPU, no enhancement layer, a base layer;
    // compatibility id 0 (none); the rest reserved.
    std::string box(32, '\0');
    WriteSize(box, 0, 32);
    box.replace(4, 4, "dvcC");
    box[8] = 1;
    const uint16_t flags = (5 << 9) | (6 << 3) | (1 << 2) | 1;
    box[10] = static_cast<char>(flags >> 8);
    box[11] = static_cast<char>(flags & 0xff);
    const std::size_t entryEnd = entry + ReadSize(bytes, entry);
    bytes.insert(entryEnd, box);
    for (const std::size_t at : path) {
        WriteSize(bytes, at, ReadSize(bytes, at) + 32);
    }
    std::ofstream out(movie, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}  // namespace testing_support
