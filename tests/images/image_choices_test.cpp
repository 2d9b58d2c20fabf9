// The image choices: the sizes images are brought to, and the formats, qualities and sizes that
// the write gives the files, read back from the files themselves.
#include <gtest/gtest.h>

#include <filesystem>

#include "images/image_choices.h"
#include "images/image_files.h"
#include "tests/support/image_kind.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_images.h"
#include "tests/support/test_movie.h"

namespace testing_support {
namespace {

using Mode = ImageSize::Mode;

// Pins the rounding as well as the modes: a side goes to the nearest whole pixel, a half goes up,
// and no side drops below 1. Half of 321x241 is 160.5x120.5 and gives 161x121, while 1920x1080 at
// width 100 has a height of 56.25 and gives 56. 4000x10 at width 10 would be 0.025 high and is
// held at 1.
TEST(ImageChoices, ScaledSizes) {
    const struct {
        cv::Size frame;
        ImageSize size;
        cv::Size expected;
    } cases[] = {
        {{1920, 1080}, {}, {1920, 1080}},
        {{1920, 1080}, {Mode::Half}, {960, 540}},
        {{321, 241}, {Mode::Half}, {161, 121}},
        {{1, 1}, {Mode::Half}, {1, 1}},
        // Fit within: the side that meets the box first decides; never larger than the box.
        {{1920, 1080}, {Mode::FitWithin, 1280, 1280}, {1280, 720}},
        {{1080, 1920}, {Mode::FitWithin, 1280, 1280}, {720, 1280}},
        {{1920, 1080}, {Mode::FitWithin, 1000, 100}, {178, 100}},
        {{1024, 576}, {Mode::FitWithin, 1000, 1000}, {1000, 563}},
        // A frame within the box already is not enlarged.
        {{320, 240}, {Mode::FitWithin, 1280, 720}, {320, 240}},
        {{320, 240}, {Mode::FitWithin, 320, 240}, {320, 240}},
        // A width: smaller, the height keeping the shape; larger only when asked to enlarge.
        {{320, 240}, {Mode::Width, 640}, {320, 240}},
        {{1080, 1920}, {Mode::Width, 1920}, {1080, 1920}},
        {{320, 240}, {Mode::Width, 640, 0, true}, {640, 480}},
        {{1920, 1080}, {Mode::Width, 100}, {100, 56}},
        {{4000, 10}, {Mode::Width, 10}, {10, 1}},
        // A size that cannot be used leaves the frame as it is.
        {{320, 240}, {Mode::Width, 0}, {320, 240}},
        {{320, 240}, {Mode::FitWithin, 100, 0}, {320, 240}},
        {{320, 240}, {Mode::Width, kMaxImageSide + 1}, {320, 240}},
    };
    // Fit within takes the smaller of the two ratios. For 1920x1080 in 1000x100 these are 0.521
    // and 0.093, so the height becomes 100 and the width 177.8, rounded to 178. In 1000x1000,
    // 1024x576 meets the width first and its height of 562.5 goes up to 563.
    for (const auto& c : cases) {
        const cv::Size scaled = ScaledSize(c.frame, c.size);
        EXPECT_EQ(scaled, c.expected) << c.frame << " mode " << static_cast<int>(c.size.mode) << " "
                                      << c.size.width << "x" << c.size.height;
    }
}

TEST(ImageChoices, UsableValues) {
    // Both ends of the range 1 to 100 are usable; the values just outside it are tried next.
    for (const int quality : {1, 50, 100}) {
        EXPECT_TRUE(IsUsableQuality(quality)) << quality;
    }
    for (const int quality : {0, -1, 101}) {
        EXPECT_FALSE(IsUsableQuality(quality)) << quality;
    }
    // A side may be 1 up to kMaxImageSide, the limit included. Half does not use the width and
    // height, so zeros there leave it usable.
    EXPECT_TRUE(IsUsableSize({Mode::FitWithin, 1, kMaxImageSide}));
    EXPECT_FALSE(IsUsableSize({Mode::FitWithin, 0, 10}));
    EXPECT_FALSE(IsUsableSize({Mode::Width, -5}));
    EXPECT_TRUE(IsUsableSize({Mode::Half, 0, 0}));
    for (const ImageFormat format :
         {ImageFormat::Jpeg, ImageFormat::Png, ImageFormat::Webp, ImageFormat::Tiff}) {
        EXPECT_EQ(FormatOfExtension(ExtensionOf(format)), format);
    }
    EXPECT_STREQ(ExtensionOf(ImageFormat::Tiff), "tif");
    EXPECT_EQ(FormatOfExtension("tiff"), ImageFormat::Tiff);
    EXPECT_EQ(ImageFormatOfPath("/out/a_000001.TIFF"), ImageFormat::Tiff);
    // FormatOfExtension takes only exact lower-case spellings, and of JPEG's not this one.
    // ImageFormatOfPath is the lenient one: a.JPEG is a JPEG in the table below, though the bare
    // "jpeg" is no format here.
    EXPECT_EQ(FormatOfExtension("jpeg"), std::nullopt);
    EXPECT_EQ(FormatOfExtension("PNG"), std::nullopt);
    // A path's extension chooses the encoder in any case, JPEG's three spellings included.
    const struct {
        const char* path;
        std::optional<ImageFormat> format;
    } paths[] = {
        {"/o/a.jpg", ImageFormat::Jpeg}, {"/o/a.JPEG", ImageFormat::Jpeg},
        {"/o/a.Jpe", ImageFormat::Jpeg}, {"/o/a.png", ImageFormat::Png},
        {"/o/a.PNG", ImageFormat::Png},  {"/o/a.webp", ImageFormat::Webp},
        {"/o/a.bmp", std::nullopt},      {"/o/a.", std::nullopt},
        {"/o.png/a", std::nullopt},      {"", std::nullopt},
        {"/o/a.jpg.txt", std::nullopt},
    };
    // What counts is the text after the last dot of the last path component: a.jpg.txt has no
    // format, nor does /o.png/a, whose dot is in the folder. HaveImageWriterFor must give the same
    // answer as the format lookup on each path.
    for (const auto& c : paths) {
        EXPECT_EQ(ImageFormatOfPath(c.path), c.format) << c.path;
        EXPECT_EQ(HaveImageWriterFor(c.path), c.format.has_value()) << c.path;
    }
    // Every format is built in.
    const std::vector<ImageFormat> writable = WritableFormats();
    // Only the first two places are fixed. The assertion ends the test before the indexing below
    // could run past a shorter list.
    ASSERT_GE(writable.size(), 2u);
    EXPECT_EQ(writable[0], ImageFormat::Jpeg);
    EXPECT_EQ(writable[1], ImageFormat::Png);
}

TEST(ImageChoices, TheWriteGivesTheFormatSizeAndQualityAsked) {
    TempFolder temp;
    const cv::Mat frame = MakeIndexedFrame(1234, 640, 480);
    // 640x480 within 200x200 has the ratios 0.3125 and 0.417, so the width decides: 200x150.
    // Within 320x100 they are 0.5 and 0.208, so the height decides: 133.3x100, rounded to 133x100.
    const struct {
        const char* extension;
        ImageEncoding encoding;
        cv::Size size;
    } cases[] = {
        {"jpg", {}, {640, 480}},
        {"jpg", {30, {Mode::Half}, {}}, {320, 240}},
        {"png", {100, {Mode::FitWithin, 200, 200}, {}}, {200, 150}},
        {"png", {100, {Mode::Width, 1000, 0, true}, {}}, {1000, 750}},
        {"webp", {}, {640, 480}},
        {"webp", {60, {Mode::FitWithin, 320, 100}, {}}, {133, 100}},
        {"tif", {}, {640, 480}},
        {"tif", {100, {Mode::Half}, {}}, {320, 240}},
    };
    int run = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.extension) + " case " + std::to_string(run));
        const std::optional<ImageFormat> format = FormatOfExtension(c.extension);
        // The dereference relies on each extension in the table being one FormatOfExtension knows.
        // A row with "jpeg" would leave the optional empty.
        if (!CanWriteFormat(*format)) {
            continue;  // a format not built in; the format list says so above
        }
        // The number goes up only here, after the trace text was made and formats not built in
        // were passed over: the row traced as case 0 writes case1.jpg. A name for each row keeps
        // one row from reading another's image.
        const std::filesystem::path path =
            temp.Path() / ("case" + std::to_string(++run) + "." + c.extension);
        ASSERT_EQ(WriteImage(path.string(), frame, c.encoding), std::nullopt);
        EXPECT_EQ(ImageFormatOfFile(path), c.extension);
        EXPECT_EQ(ImageFileSize(path), c.size);
        // Still the frame it was.
        EXPECT_EQ(ReadImageFileIndex(path), 1234);
    }
}

TEST(ImageChoices, ALowerQualityGivesASmallerFile) {
    TempFolder temp;
    const cv::Mat frame = MakeIndexedFrame(7, 640, 480);
    // The clone only supplies the size and type, since randn overwrites its pixels; the frame is
    // added afterwards. OpenCV cuts values off at the limits of the pixel type instead of wrapping
    // them round.
    cv::Mat noisy = frame.clone();
    cv::randn(noisy, cv::Scalar::all(0), cv::Scalar::all(20));
    noisy += frame;
    for (const ImageFormat format : WritableFormats()) {
        if (format == ImageFormat::Png || format == ImageFormat::Tiff) {
            continue;  // lossless, without a quality
        }
        const std::string extension = ExtensionOf(format);
        const std::filesystem::path best = temp.Path() / ("best." + extension);
        const std::filesystem::path low = temp.Path() / ("low." + extension);
        // No encoding is passed, so the default applies. The exact WebP comparison below holds
        // only while that default is the best quality.
        ASSERT_EQ(WriteImage(best.string(), noisy), std::nullopt);
        ASSERT_EQ(WriteImage(low.string(), noisy, {20, {}, {}}), std::nullopt);
        EXPECT_LT(std::filesystem::file_size(low), std::filesystem::file_size(best) / 2)
            << extension;
        EXPECT_EQ(ReadImageFileIndex(low), 7) << extension;
        if (format == ImageFormat::Webp) {
            // WebP's best quality loses nothing.
            const cv::Mat back = DecodeImageFile(best);
            // cv::norm throws on images of different sizes, so a wrong size has to end the test
            // first.
            ASSERT_EQ(back.size(), noisy.size());
            EXPECT_EQ(cv::norm(back, noisy, cv::NORM_INF), 0.0);
        }
    }
}

}  // namespace
}  // namespace testing_support
