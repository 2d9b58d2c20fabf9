// The metadata of an image: which tags a frame gets from the movie's, and those tags put into
// encoded JPEG, PNG and WebP images, read back by exiftool, the pictures left as they were.
#include <gtest/gtest.h>

#include <zlib.h>

#include <cmath>
#include <cstring>
#include <fstream>

#include "images/image_files.h"
#include "images/still_tags.h"
#include "tests/support/tagged_movies.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_images.h"
#include "tests/support/test_movie.h"

namespace testing_support {
namespace {

MovieTags DroneMovie() {
    MovieTags movie;
    movie.created = MomentTaken{UtcMilliseconds(2024, 5, 1, 10, 34, 56), 120};
    movie.place = GeoPosition{48.8577, 2.295, 35.0};
    movie.make = "DJI";
    movie.model = "FC3170";
    movie.track.records = {{0.0, {22.5, 113.9, 100.0}}, {2.0, {22.6, 114.1, 120.0}}};
    return movie;
}

TEST(StillTags, AFrameGetsWhatTheChoiceLetsThrough) {
    const MovieTags movie = DroneMovie();
    const long long created = movie.created->utcMilliseconds;
    const struct {
        MetadataChoice choice;
        double seconds;
        bool timed;
        long long utc;
        std::optional<GeoPosition> place;
        bool camera;
    } cases[] = {
        {MetadataChoice::None, 1.0, false, 0, std::nullopt, false},
        {MetadataChoice::Time, 1.0, true, created + 1000, std::nullopt, true},
        {MetadataChoice::All, 1.0, true, created + 1000, GeoPosition{22.55, 114.0, 110.0}, true},
        {MetadataChoice::All, 1.0 / 3.0, true, created + 333,
         GeoPosition{22.5 + 0.1 / 6, 113.9 + 0.2 / 6, 100.0 + 20.0 / 6}, true},
        // Beyond the telemetry's reach the movie's own place.
        {MetadataChoice::All, 10.0, true, created + 10000, movie.place, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        const StillTags tags = TagsOfFrame(movie, c.seconds, c.choice);
        ASSERT_EQ(tags.captured.has_value(), c.timed);
        if (c.timed) {
            EXPECT_EQ(tags.captured->utcMilliseconds, c.utc);
            EXPECT_EQ(tags.captured->offsetMinutes, 120);
        }
        ASSERT_EQ(tags.place.has_value(), c.place.has_value());
        if (c.place) {
            EXPECT_NEAR(tags.place->latitude, c.place->latitude, 1e-9);
            EXPECT_NEAR(tags.place->longitude, c.place->longitude, 1e-9);
            EXPECT_NEAR(*tags.place->altitude, *c.place->altitude, 1e-9);
        }
        EXPECT_EQ(tags.make == "DJI" && tags.model == "FC3170", c.camera);
    }
    // A movie without tags gives frames without them, whatever the choice.
    EXPECT_TRUE(TagsOfFrame(MovieTags{}, 1.0, MetadataChoice::All).Empty());
    EXPECT_FALSE(TagsNeedFrameTimes(MovieTags{}, MetadataChoice::All));
    EXPECT_TRUE(TagsNeedFrameTimes(movie, MetadataChoice::Time));
    EXPECT_FALSE(TagsNeedFrameTimes(movie, MetadataChoice::None));
}

TEST(StillTags, MomentsInLocalTimeToTheMillisecond) {
    const long long base = UtcMilliseconds(2024, 12, 31, 23, 59, 59, 999);
    EXPECT_EQ(MomentText({base, 0}), "2024-12-31T23:59:59.999+00:00");
    EXPECT_EQ(MomentText({base + 1, 90}), "2025-01-01T01:30:00.000+01:30");
    EXPECT_EQ(MomentText({base, -300}), "2024-12-31T18:59:59.999-05:00");
    EXPECT_EQ(MomentText({base, std::nullopt}), "2024-12-31T23:59:59.999");
    EXPECT_EQ(MomentText({UtcMilliseconds(1969, 12, 31, 23, 59, 59, 500), 0}),
              "1969-12-31T23:59:59.500+00:00");
}

std::vector<uchar> ReadBytes(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

// Every chunk of a PNG file: its CRC right, and the eXIf chunk, where there is one, before the
// picture's data.
void ExpectSoundPng(const std::vector<uchar>& bytes, bool withExif) {
    std::size_t at = 8;
    bool exifSeen = false;
    bool dataSeen = false;
    while (at + 12 <= bytes.size()) {
        const uint32_t length = static_cast<uint32_t>(bytes[at]) << 24 | bytes[at + 1] << 16 |
                                bytes[at + 2] << 8 | bytes[at + 3];
        ASSERT_LE(at + 12 + length, bytes.size());
        const std::string type(reinterpret_cast<const char*>(bytes.data() + at + 4), 4);
        const std::size_t crcAt = at + 8 + length;
        const uint32_t crc = static_cast<uint32_t>(bytes[crcAt]) << 24 | bytes[crcAt + 1] << 16 |
                             bytes[crcAt + 2] << 8 | bytes[crcAt + 3];
        EXPECT_EQ(crc, crc32(0L, bytes.data() + at + 4, 4 + length)) << type;
        if (type == "eXIf") {
            EXPECT_FALSE(dataSeen);
            exifSeen = true;
        }
        dataSeen = dataSeen || type == "IDAT";
        at = crcAt + 4;
    }
    EXPECT_EQ(exifSeen, withExif);
}

TEST(StillTags, WrittenIntoEachFormatAndReadBackByExiftool) {
    TempFolder temp;
    const cv::Mat frame = MakeIndexedFrame(57, 320, 240);
    StillTags north;
    north.captured = MomentTaken{UtcMilliseconds(2024, 5, 1, 10, 34, 56, 7), 120};
    north.place = GeoPosition{48.85770123, 2.29501234, 35.25};
    north.make = "DJI";
    north.model = "FC3170";
    StillTags south;
    south.captured = MomentTaken{UtcMilliseconds(2023, 1, 2, 3, 4, 5, 999), -330};
    south.place = GeoPosition{-33.8568, -151.2153, -12.5};
    const struct {
        const char* name;
        const StillTags* tags;
    } kinds[] = {{"north", &north}, {"south", &south}};
    std::vector<std::string> extensions = {"jpg", "png"};
    if (CanWriteFormat(ImageFormat::Webp)) {
        extensions.push_back("webp");
    }
    for (const std::string& extension : extensions) {
        for (const auto& kind : kinds) {
            const std::string path =
                (temp.Path() / (std::string(kind.name) + "." + extension)).string();
            ASSERT_FALSE(WriteImage(path, frame, {}, *kind.tags).has_value()) << path;
        }
        ASSERT_FALSE(
            WriteImage((temp.Path() / ("plain." + extension)).string(), frame).has_value());
    }
    const std::vector<ImageTagsRead> read = ReadTagsWithExiftool(temp.Path());
    ASSERT_EQ(read.size(), extensions.size() * 3);
    for (const ImageTagsRead& image : read) {
        SCOPED_TRACE(image.file);
        const cv::Mat back = DecodeImageFile(temp.Path() / image.file);
        // The picture is the one encoded: lossless formats give the frame itself.
        EXPECT_EQ(ReadFrameIndex(back), 57);
        if (image.file.rfind("png") == image.file.size() - 3) {
            EXPECT_EQ(cv::norm(back, frame, cv::NORM_INF), 0.0);
            ExpectSoundPng(ReadBytes(temp.Path() / image.file), image.file != "plain.png");
        }
        if (image.file.rfind("plain", 0) == 0) {
            EXPECT_FALSE(image.anyExif);
            continue;
        }
        const StillTags& tags = image.file.rfind("north", 0) == 0 ? north : south;
        ASSERT_TRUE(image.capturedUtc.has_value());
        EXPECT_EQ(*image.capturedUtc, tags.captured->utcMilliseconds);
        EXPECT_EQ(image.offset, tags.captured->offsetMinutes == 120 ? "+02:00" : "-05:30");
        ASSERT_TRUE(image.latitude && image.longitude && image.altitude);
        EXPECT_NEAR(*image.latitude, tags.place->latitude, 1e-6);
        EXPECT_NEAR(*image.longitude, tags.place->longitude, 1e-6);
        EXPECT_NEAR(*image.altitude, *tags.place->altitude, 1e-3);
        EXPECT_EQ(image.make, tags.make.empty() ? std::nullopt : std::optional(tags.make));
        EXPECT_EQ(image.model, tags.model.empty() ? std::nullopt : std::optional(tags.model));
    }
}

TEST(StillTags, BytesThatAreNotTheImageSaidAreLeftAsTheyWere) {
    StillTags tags;
    tags.make = "DJI";
    const std::vector<uchar> junk = {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i',
                                     'm', 'a', 'g', 'e', 0,   0,   0,   0};
    for (const char* path : {"/o/a.jpg", "/o/a.png", "/o/a.webp"}) {
        SCOPED_TRACE(path);
        std::vector<uchar> bytes = junk;
        const auto failure = AddStillTags(path, bytes, tags);
        ASSERT_TRUE(failure.has_value());
        EXPECT_EQ(failure->problem, platform::WriteProblem::NoEncoder);
        EXPECT_EQ(failure->path, path);
        EXPECT_EQ(bytes, junk);
    }
    // No tags, or a format that carries none here: nothing changes and nothing fails.
    std::vector<uchar> bytes = junk;
    EXPECT_FALSE(AddStillTags("/o/a.jpg", bytes, StillTags{}).has_value());
    EXPECT_FALSE(AddStillTags("/o/a.bmp", bytes, tags).has_value());
    EXPECT_EQ(bytes, junk);
}

}  // namespace
}  // namespace testing_support
