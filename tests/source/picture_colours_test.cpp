// Every picture in the colours the movie shows: patches of known colours encoded with each
// matrix, range, depth and tagging, HDR against ffmpeg's own tone mapping, Dolby Vision profile 5
// refused, and a 10-bit ramp's levels kept.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>

#include <QProcess>
#include <QStringList>

#include "source/movie_capture.h"
#include "source/picture_conversion.h"
#include "tests/support/colour_movies.h"
#include "tests/support/image_kind.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_images.h"
#include "tests/support/written_files.h"

namespace testing_support {
namespace {

struct ColourCase {
    const char* name;
    ColourMovieRecipe recipe;
    ColourMatrix matrix;  // as described, the guess included
};

ColourMovieRecipe Recipe(const char* matrix, bool full, int bits, bool tagged, const char* encoder,
                         int width = 160, int height = 96) {
    ColourMovieRecipe recipe;
    recipe.matrix = matrix;
    recipe.fullRange = full;
    recipe.bits = bits;
    recipe.tagged = tagged;
    recipe.encoder = encoder;
    recipe.width = width;
    recipe.height = height;
    return recipe;
}

// Untagged BT.709 needs a picture of 1280 wide or 720 high: a narrow one 720 high.
const std::vector<ColourCase>& SdrCases() {
    static const std::vector<ColourCase> cases{
        {"h264_601_limited_8", Recipe("bt601", false, 8, true, "libx264"), ColourMatrix::Bt601},
        {"h264_601_limited_8_untagged", Recipe("bt601", false, 8, false, "libx264"),
         ColourMatrix::Bt601},
        {"h264_601_full_8_untagged", Recipe("bt601", true, 8, false, "libx264"),
         ColourMatrix::Bt601},
        {"h264_709_limited_8", Recipe("bt709", false, 8, true, "libx264"), ColourMatrix::Bt709},
        {"h264_709_full_8", Recipe("bt709", true, 8, true, "libx264"), ColourMatrix::Bt709},
        {"h264_709_limited_8_untagged", Recipe("bt709", false, 8, false, "libx264", 128, 720),
         ColourMatrix::Bt709},
        {"h264_709_limited_10", Recipe("bt709", false, 10, true, "libx264"), ColourMatrix::Bt709},
        {"hevc_709_limited_10_untagged", Recipe("bt709", false, 10, false, "libx265", 64, 720),
         ColourMatrix::Bt709},
        {"hevc_2020_limited_10", Recipe("bt2020", false, 10, true, "libx265"),
         ColourMatrix::Bt2020},
        {"hevc_2020_full_10", Recipe("bt2020", true, 10, true, "libx265"), ColourMatrix::Bt2020},
        {"vp9_601_full_8", Recipe("bt601", true, 8, true, "libvpx-vp9"), ColourMatrix::Bt601},
        {"vp9_709_limited_10", Recipe("bt709", false, 10, true, "libvpx-vp9"), ColourMatrix::Bt709},
        {"vp9_2020_limited_10", Recipe("bt2020", false, 10, true, "libvpx-vp9"),
         ColourMatrix::Bt2020},
    };
    return cases;
}

ColourMovieRecipe RampRecipe() {
    // A grey ramp over every 10-bit level, one level a column.
    ColourMovieRecipe recipe = Recipe("bt709", false, 10, true, "libx264", 1024, 16);
    recipe.picture = cv::Mat(16, 1024, CV_16UC3);
    for (int x = 0; x < 1024; ++x) {
        const auto value = static_cast<uint16_t>(x * 65535 / 1023);
        recipe.picture.col(x).setTo(cv::Scalar(value, value, value));
    }
    return recipe;
}

// Each movie made once per test program, on first use, in a folder the program shares.
class ColourMovies : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_folder = std::make_unique<TempFolder>(); }
    static void TearDownTestSuite() {
        s_movies.clear();
        s_folder.reset();
    }
    static std::filesystem::path Movie(const std::string& name, const ColourMovieRecipe& recipe) {
        auto found = s_movies.find(name);
        if (found == s_movies.end()) {
            found = s_movies.emplace(name, WriteColourMovie(s_folder->Path(), name, recipe)).first;
        }
        return found->second;
    }
    static const std::filesystem::path& Folder() { return s_folder->Path(); }
    static std::filesystem::path RampMovie() { return Movie("ramp_10", RampRecipe()); }

private:
    static inline std::unique_ptr<TempFolder> s_folder;
    static inline std::map<std::string, std::filesystem::path> s_movies;
};

// The first frame as the capture reads it, with `options`.
cv::Mat FirstPicture(const std::filesystem::path& movie, const PictureOptions& options = {}) {
    MovieCapture capture;
    capture.SetPictureOptions(options);
    if (capture.Open(movie.string()) != OpenProblem::None) {
        return {};
    }
    cv::Mat picture;
    capture.SeekFrame(0);
    return capture.Read(picture) == ReadOutcome::Frame ? picture : cv::Mat();
}

// The first frame exported by `stillpick --export` (PNG unless `options` say otherwise).
cv::Mat ExportedPicture(const std::filesystem::path& movie, const std::filesystem::path& out,
                        const QStringList& options = {}, const std::string& extension = "png") {
    QStringList arguments{QStringLiteral("--export"), QStringLiteral("--to"),
                          QStringLiteral("0"),        QStringLiteral("--quiet"),
                          QStringLiteral("--format"), QString::fromStdString(extension)};
    arguments << options << QStringLiteral("--out") << QString::fromStdString(out.string())
              << QString::fromStdString(movie.string());
    QProcess process;
    process.start(QStringLiteral(STILLPICK_EXECUTABLE), arguments);
    if (!process.waitForFinished(600000) || process.exitCode() != 0) {
        return {};
    }
    const std::filesystem::path image = out / (movie.stem().string() + "_000000." + extension);
    // TIFF read by libtiff.
    return extension == "tif" ? ReadTiff(image).picture
                              : DecodeImageFile(image, ImageRead::AsStored);
}

bool HasSrgbChunk(const std::filesystem::path& png) {
    FILE* file = std::fopen(png.c_str(), "rb");
    if (file == nullptr) {
        return false;
    }
    char head[64] = {};
    const std::size_t read = std::fread(head, 1, sizeof head, file);
    std::fclose(file);
    return std::string(head, read).find("sRGB") != std::string::npos;
}

TEST_F(ColourMovies, EveryPatchComesOutAsItWentIn) {
    for (const ColourCase& c : SdrCases()) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path movie = Movie(c.name, c.recipe);
        MovieCapture capture;
        ASSERT_EQ(capture.Open(movie.string()), OpenProblem::None);
        const std::optional<ColourDescription> colours = capture.Colours();
        ASSERT_TRUE(colours.has_value());
        EXPECT_EQ(colours->matrix, c.matrix);
        EXPECT_EQ(colours->matrixGuessed, !c.recipe.tagged);
        EXPECT_EQ(colours->fullRange, c.recipe.fullRange);
        EXPECT_EQ(colours->bits, c.recipe.bits);
        cv::Mat picture;
        ASSERT_EQ(capture.Read(picture), ReadOutcome::Frame);
        const double error = LargestPatchError(MeasurePatches(picture), PatchesWentIn());
        std::printf("colour_error %s %.2f\n", c.name, error);
        if (c.matrix == ColourMatrix::Bt2020) {
            // BT.709's primaries mapped out of BT.2020's and back through BT.1886's curve, whose
            // slope is endless at black: the movie's own rounding lifts a primary's zero
            // channels by a few levels, in ffmpeg's own decoding as here.
            const cv::Mat ffmpeg =
                DecodeFirstFrameThrough(movie, "zscale=p=709:t=709:r=full,format=gbrp", "rgb24");
            EXPECT_LE(LargestPatchError(MeasurePatches(picture), MeasurePatches(ffmpeg)), 2.0);
            EXPECT_LE(error, 12.0);
        } else {
            EXPECT_LE(error, 2.0);
        }
        // The preview's picture, made smaller in the conversion, shows the same colours.
        capture.SeekFrame(0);
        ASSERT_EQ(capture.Grab(), ReadOutcome::Frame);
        cv::Mat shown;
        ASSERT_EQ(capture.RetrieveGrabbedHalved(shown, picture.size() / 2), ReadOutcome::Frame);
        EXPECT_LT(shown.cols, picture.cols);
        EXPECT_LE(LargestPatchError(MeasurePatches(shown), MeasurePatches(picture)), 2.0);
    }
}

TEST_F(ColourMovies, ExportedImagesAreThePicturesTaggedAsSrgb) {
    for (const char* name : {"h264_709_limited_8", "h264_601_full_8_untagged",
                             "hevc_2020_limited_10", "vp9_709_limited_10"}) {
        SCOPED_TRACE(name);
        const auto c =
            std::find_if(SdrCases().begin(), SdrCases().end(),
                         [&](const ColourCase& known) { return known.name == std::string(name); });
        const std::filesystem::path movie = Movie(c->name, c->recipe);
        const std::filesystem::path out = Folder() / (std::string(name) + "_out");
        const cv::Mat exported = ExportedPicture(movie, out);
        ASSERT_FALSE(exported.empty());
        EXPECT_EQ(exported.depth(), CV_8U);
        EXPECT_LE(LargestPatchError(MeasurePatches(exported), MeasurePatches(FirstPicture(movie))),
                  0.0);
        EXPECT_TRUE(HasSrgbChunk(out / (movie.stem().string() + "_000000.png")));
        // TIFF, read back by libtiff, holds the same picture.
        const cv::Mat tiff =
            ExportedPicture(movie, Folder() / (std::string(name) + "_tif"), {}, "tif");
        ASSERT_FALSE(tiff.empty());
        EXPECT_EQ(cv::norm(tiff, exported, cv::NORM_INF), 0.0);
    }
}

// The frame list's `colour` column: what each image was made from and into.
TEST_F(ColourMovies, TheFrameListSaysTheColoursEachImageWasMadeWith) {
    ColourMovieRecipe pq = Recipe("bt2020", false, 10, true, "libx265", 64, 96);
    pq.light = "pq";
    const auto untagged = std::find_if(
        SdrCases().begin(), SdrCases().end(),
        [](const ColourCase& c) { return c.name == std::string("h264_709_limited_8_untagged"); });
    const struct {
        std::filesystem::path movie;
        QStringList options;
        std::string extension;
        std::string colour;
    } cases[] = {
        {Movie(untagged->name, untagged->recipe),
         {},
         "png",
         "BT.709 (guessed) limited 8-bit -> 8-bit"},
        {Movie("hevc_pq_96", pq),
         {"--tonemap", "hable", "--depth", "16"},
         "tif",
         "BT.2020 limited 10-bit BT.2020 primaries PQ hable -> 16-bit"},
        {Movie("hevc_pq_96", pq),
         {"--depth", "16"},
         "jpg",
         "BT.2020 limited 10-bit BT.2020 primaries PQ mobius -> 8-bit"},
    };
    int run = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.colour);
        const std::filesystem::path out = Folder() / ("listed" + std::to_string(++run));
        ASSERT_FALSE(ExportedPicture(c.movie, out,
                                     QStringList(c.options) << QStringLiteral("--list"),
                                     c.extension)
                         .empty());
        const std::vector<ListLine> lines =
            ReadFrameListFile(out / (c.movie.stem().string() + "_frames.csv"));
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].index, 0) << lines[0].file;
        EXPECT_EQ(lines[0].colour, c.colour);
    }
}

// The tone mapping FFmpeg's documentation and common use give, the frame's tags read by zscale.
std::string FfmpegToneMapping(ToneMap toneMap) {
    return "zscale=t=linear:npl=100,format=gbrpf32le,zscale=p=bt709,tonemap=tonemap=" +
           std::string(ToneMapName(toneMap)) + ",zscale=t=bt709:r=full,format=gbrp";
}

TEST_F(ColourMovies, HdrIsToneMappedAsFfmpegDoesAndStaysSaturated) {
    // The tall picture is filtered in bands, side by side, which must not show.
    const struct {
        const char* light;
        ColourLight expected;
        std::vector<ToneMap> toneMaps;
        int height;
    } cases[] = {
        {"pq",
         ColourLight::Pq,
         {ToneMap::Mobius, ToneMap::Hable, ToneMap::Reinhard, ToneMap::Clip},
         96},
        {"hlg", ColourLight::Hlg, {ToneMap::Mobius, ToneMap::Hable}, 96},
        {"pq", ColourLight::Pq, {ToneMap::Mobius}, 720},
    };
    for (const auto& c : cases) {
        ColourMovieRecipe recipe = Recipe("bt2020", false, 10, true, "libx265", 64, c.height);
        recipe.light = c.light;
        const std::filesystem::path movie =
            Movie(std::string("hevc_") + c.light + "_" + std::to_string(c.height), recipe);
        MovieCapture capture;
        ASSERT_EQ(capture.Open(movie.string()), OpenProblem::None);
        EXPECT_EQ(capture.Colours()->light, c.expected);
        for (const ToneMap toneMap : c.toneMaps) {
            SCOPED_TRACE(std::string(c.light) + " " + std::string(ToneMapName(toneMap)));
            const cv::Mat picture = FirstPicture(movie, PictureOptions{toneMap, 8});
            ASSERT_FALSE(picture.empty());
            const cv::Mat reference =
                DecodeFirstFrameThrough(movie, FfmpegToneMapping(toneMap), "rgb24");
            ASSERT_FALSE(reference.empty());
            const std::vector<cv::Vec3d> patches = MeasurePatches(picture);
            const double error = LargestPatchError(patches, MeasurePatches(reference));
            std::printf("hdr_error_vs_ffmpeg %s_%d %s %.2f\n", c.light, c.height,
                        std::string(ToneMapName(toneMap)).c_str(), error);
            // Every pixel as ffmpeg makes it, away from the patches' edges (where the chroma's
            // interpolation differs by a few levels): the seams of the bands do not show.
            cv::Mat difference;
            cv::absdiff(picture, reference, difference);
            cv::Mat inside(difference.size(), CV_8UC1, cv::Scalar(0));
            const int patchWidth = difference.cols / 4;
            const int patchHeight = difference.rows / 4;
            for (int y = 0; y < difference.rows; ++y) {
                for (int x = 0; x < difference.cols; ++x) {
                    const int px = x % patchWidth;
                    const int py = y % patchHeight;
                    inside.at<uint8_t>(y, x) =
                        px >= 4 && px < patchWidth - 4 && py >= 4 && py < patchHeight - 4;
                }
            }
            double largest = 0.0;
            cv::Point at;
            std::vector<cv::Mat> channels;
            cv::split(difference, channels);
            for (const cv::Mat& channel : channels) {
                double channelLargest = 0.0;
                cv::minMaxLoc(channel, nullptr, &channelLargest, nullptr, &at, inside);
                largest = std::max(largest, channelLargest);
            }
            EXPECT_LE(largest, 4.0) << at.x << "," << at.y;
            EXPECT_LE(error, 4.0);
            // A patch that went in saturated keeps most of its saturation.
            const std::vector<cv::Vec3d> in = PatchesWentIn();
            for (int patch = 0; patch < kPatchCount; ++patch) {
                const auto spread = [](const cv::Vec3d& rgb) {
                    return std::max({rgb[0], rgb[1], rgb[2]}) - std::min({rgb[0], rgb[1], rgb[2]});
                };
                if (spread(in[patch]) >= 150.0) {
                    EXPECT_GE(spread(patches[patch]), 0.5 * spread(in[patch])) << "patch " << patch;
                }
            }
        }
    }
}

TEST_F(ColourMovies, DolbyVisionProfile5IsRefused) {
    ColourMovieRecipe recipe = Recipe("bt2020", false, 10, true, "libx265");
    recipe.light = "pq";
    recipe.extension = ".mp4";
    const std::filesystem::path movie = Movie("dolby_vision_5", recipe);
    ASSERT_EQ(MovieCapture::CanOpen(movie.string()), OpenProblem::None);
    ASSERT_TRUE(TagDolbyVisionProfile5(movie));
    MovieCapture capture;
    EXPECT_EQ(capture.Open(movie.string()), OpenProblem::DolbyVisionOnly);
    EXPECT_FALSE(capture.IsOpened());
}

// Distinct levels along the first line's green, and the longest stretch of one level.
struct RampLevels {
    int levels = 0;
    int longestRun = 0;
};
RampLevels LevelsOf(const cv::Mat& picture) {
    RampLevels levels;
    std::set<int> seen;
    int run = 0;
    int last = -1;
    for (int x = 0; x < picture.cols; ++x) {
        const int value = picture.depth() == CV_16U ? picture.at<cv::Vec3w>(0, x)[1]
                                                    : picture.at<cv::Vec3b>(0, x)[1];
        seen.insert(value);
        run = value == last ? run + 1 : 1;
        last = value;
        levels.longestRun = std::max(levels.longestRun, run);
    }
    levels.levels = static_cast<int>(seen.size());
    return levels;
}

TEST_F(ColourMovies, TenBitRampKeepsItsLevels) {
    const std::filesystem::path movie = RampMovie();
    const RampLevels deep = LevelsOf(FirstPicture(movie, PictureOptions{kDefaultToneMap, 16}));
    const RampLevels ffmpegDeep = LevelsOf(DecodeFirstFrameThrough(movie, "", "rgb48be"));
    const RampLevels shallow = LevelsOf(FirstPicture(movie));
    const RampLevels ffmpegShallow = LevelsOf(DecodeFirstFrameThrough(movie, "", "rgb24"));
    std::printf(
        "ramp_levels_16bit %d ffmpeg %d\nramp_levels_8bit %d ffmpeg %d\n"
        "ramp_longest_band_8bit %d ffmpeg %d\n",
        deep.levels, ffmpegDeep.levels, shallow.levels, ffmpegShallow.levels, shallow.longestRun,
        ffmpegShallow.longestRun);
    EXPECT_GE(deep.levels, ffmpegDeep.levels);
    EXPECT_GE(deep.levels, 870);
    EXPECT_GE(shallow.levels, ffmpegShallow.levels);
    EXPECT_LE(shallow.longestRun, ffmpegShallow.longestRun);
}

TEST_F(ColourMovies, TheCommandLineWritesSixteenBitsAndTheToneMapChosen) {
    // Every level of the 10-bit ramp in a 16-bit PNG; JPEG, and an 8-bit movie, stay at 8.
    const std::filesystem::path ramp = RampMovie();
    const cv::Mat deep = ExportedPicture(ramp, Folder() / "deep", {"--depth", "16"});
    ASSERT_FALSE(deep.empty());
    EXPECT_EQ(deep.depth(), CV_16U);
    EXPECT_GE(LevelsOf(deep).levels, LevelsOf(DecodeFirstFrameThrough(ramp, "", "rgb48be")).levels);
    // TIFF keeps them too.
    const cv::Mat tiff = ExportedPicture(ramp, Folder() / "tiff", {"--depth", "16"}, "tif");
    ASSERT_FALSE(tiff.empty());
    EXPECT_EQ(tiff.depth(), CV_16U);
    EXPECT_EQ(cv::norm(tiff, deep, cv::NORM_INF), 0.0);
    const cv::Mat jpeg = ExportedPicture(ramp, Folder() / "jpeg", {"--depth", "16"}, "jpg");
    ASSERT_FALSE(jpeg.empty());
    EXPECT_EQ(jpeg.depth(), CV_8U);
    const auto eight = std::find_if(SdrCases().begin(), SdrCases().end(), [](const ColourCase& c) {
        return c.name == std::string("h264_709_limited_8");
    });
    const cv::Mat shallow =
        ExportedPicture(Movie(eight->name, eight->recipe), Folder() / "shallow", {"--depth", "16"});
    ASSERT_FALSE(shallow.empty());
    EXPECT_EQ(shallow.depth(), CV_8U);

    ColourMovieRecipe recipe = Recipe("bt2020", false, 10, true, "libx265", 64, 96);
    recipe.light = "hlg";
    const std::filesystem::path hlg = Movie("hevc_hlg_96", recipe);
    for (const ToneMap toneMap : {ToneMap::Hable, ToneMap::Clip}) {
        const std::string name(ToneMapName(toneMap));
        SCOPED_TRACE(name);
        const cv::Mat mapped = ExportedPicture(hlg, Folder() / ("hlg_" + name),
                                               {"--tonemap", QString::fromStdString(name)});
        ASSERT_FALSE(mapped.empty());
        EXPECT_LE(LargestPatchError(MeasurePatches(mapped),
                                    MeasurePatches(DecodeFirstFrameThrough(
                                        hlg, FfmpegToneMapping(toneMap), "rgb24"))),
                  4.0);
    }
}

}  // namespace
}  // namespace testing_support
