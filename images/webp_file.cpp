// WebP through libwebp: lossy at libwebp's default effort, lossless at its fastest.
#include "images/webp_file.h"

#include <webp/encode.h>

#include <opencv2/imgproc.hpp>

namespace {

struct PictureFree {
    WebPPicture* picture;
    ~PictureFree() { WebPPictureFree(picture); }
};

struct WriterClear {
    WebPMemoryWriter* writer;
    ~WriterClear() { WebPMemoryWriterClear(writer); }
};

}  // namespace

std::optional<std::vector<unsigned char>> EncodeWebp(const cv::Mat& picture, int quality) {
    if (picture.empty() || picture.depth() != CV_8U) {
        return std::nullopt;
    }
    const bool lossless = quality >= 100;
    WebPConfig config;
    // Lossless keeps every pixel at any effort: its fastest (level 0) took a ninth of the time
    // of libwebp's default for images twice the size, about those of PNG.
    if (!WebPConfigInit(&config) ||
        (lossless ? !WebPConfigLosslessPreset(&config, 0)
                  : !WebPConfigPreset(&config, WEBP_PRESET_DEFAULT, static_cast<float>(quality)))) {
        return std::nullopt;
    }
    WebPPicture webp;
    if (!WebPPictureInit(&webp)) {
        return std::nullopt;
    }
    const PictureFree pictureFree{&webp};
    webp.width = picture.cols;
    webp.height = picture.rows;
    webp.use_argb = lossless ? 1 : 0;
    cv::Mat colour;
    if (picture.channels() == 1) {
        cv::cvtColor(picture, colour, cv::COLOR_GRAY2BGR);
    }
    const cv::Mat& source = colour.empty() ? picture : colour;
    const int stride = static_cast<int>(source.step);
    const int imported = source.channels() == 4 ? WebPPictureImportBGRA(&webp, source.data, stride)
                         : source.channels() == 3 ? WebPPictureImportBGR(&webp, source.data, stride)
                                                  : 0;
    if (!imported) {
        return std::nullopt;
    }
    WebPMemoryWriter writer;
    WebPMemoryWriterInit(&writer);
    const WriterClear writerClear{&writer};
    webp.writer = WebPMemoryWrite;
    webp.custom_ptr = &writer;
    if (!WebPEncode(&config, &webp)) {
        return std::nullopt;
    }
    return std::vector<unsigned char>(writer.mem, writer.mem + writer.size);
}
