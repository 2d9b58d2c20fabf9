// Image formats by signature and image sizes.
#include "tests/support/image_kind.h"

#include <fstream>
#include <iterator>

#include "tests/support/test_images.h"

namespace testing_support {

std::string ImageFormatOfFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::string head(12, '\0');
    file.read(head.data(), static_cast<std::streamsize>(head.size()));
    if (file.gcount() < 12) {
        return "";
    }
    if (head.compare(0, 3, "\xFF\xD8\xFF") == 0) {
        return "jpg";
    }
    if (head.compare(0, 8, "\x89PNG\r\n\x1A\n") == 0) {
        return "png";
    }
    if (head.compare(0, 4, "RIFF") == 0 && head.compare(8, 4, "WEBP") == 0) {
        return "webp";
    }
    return "";
}

cv::Size ImageFileSize(const std::filesystem::path& path) {
    const cv::Mat image = DecodeImageFile(path);
    return image.empty() ? cv::Size() : image.size();
}

}  // namespace testing_support
