// TIFF images read back by libtiff: every sample as it went in, at 8 and 16 bits, in colour and
// in grey, with the tags that say what the colours are.
#include <gtest/gtest.h>

#include <random>

#include <tiffio.h>

#include <opencv2/imgproc.hpp>

#include "images/image_files.h"
#include "tests/support/image_kind.h"
#include "tests/support/temp_folder.h"

namespace testing_support {
namespace {

cv::Mat RandomPicture(int type, unsigned seed) {
    cv::Mat picture(37, 61, type);
    cv::theRNG().state = seed;
    cv::randu(picture, cv::Scalar::all(0),
              cv::Scalar::all(CV_MAT_DEPTH(type) == CV_16U ? 65536 : 256));
    return picture;
}

TEST(TiffFile, EverySampleReadsBackAsItWentIn) {
    TempFolder temp;
    const struct {
        const char* name;
        int type;
        int photometric;
    } cases[] = {
        {"8-bit colour", CV_8UC3, PHOTOMETRIC_RGB},
        {"16-bit colour", CV_16UC3, PHOTOMETRIC_RGB},
        {"8-bit grey", CV_8UC1, PHOTOMETRIC_MINISBLACK},
        {"16-bit grey", CV_16UC1, PHOTOMETRIC_MINISBLACK},
    };
    unsigned seed = 3;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const cv::Mat picture = RandomPicture(c.type, seed++);
        const std::filesystem::path path = temp.Path() / (std::string(c.name) + ".tif");
        ASSERT_EQ(WriteImage(path.string(), picture), std::nullopt);
        EXPECT_EQ(ImageFormatOfFile(path), "tif");
        const TiffImage read = ReadTiff(path);
        ASSERT_EQ(read.picture.type(), c.type);
        EXPECT_EQ(cv::norm(read.picture, picture, cv::NORM_INF), 0.0);
        EXPECT_EQ(read.photometric, c.photometric);
        EXPECT_EQ(read.compression, COMPRESSION_ADOBE_DEFLATE);
        if (c.photometric == PHOTOMETRIC_RGB) {
            // sRGB's white, D65.
            ASSERT_EQ(read.whitePoint.size(), 2u);
            EXPECT_NEAR(read.whitePoint[0], 0.3127, 1e-4);
            EXPECT_NEAR(read.whitePoint[1], 0.3290, 1e-4);
        }
    }
}

TEST(TiffFile, SixteenBitsStayAtASmallerSize) {
    TempFolder temp;
    const cv::Mat deep = RandomPicture(CV_16UC3, 9);
    const std::filesystem::path half = temp.Path() / "half.tiff";
    ImageEncoding encoding;
    encoding.size.mode = ImageSize::Mode::Half;
    ASSERT_EQ(WriteImage(half.string(), deep, encoding), std::nullopt);
    const TiffImage read = ReadTiff(half);
    EXPECT_EQ(read.picture.depth(), CV_16U);
    EXPECT_EQ(read.picture.size(), ScaledSize(deep.size(), encoding.size));
    cv::Mat averaged;
    cv::resize(deep, averaged, read.picture.size(), 0, 0, cv::INTER_AREA);
    EXPECT_EQ(cv::norm(read.picture, averaged, cv::NORM_INF), 0.0);
}

}  // namespace
}  // namespace testing_support
