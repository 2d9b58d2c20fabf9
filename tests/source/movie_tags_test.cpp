// A movie's tags: the times, places and cameras that containers carry, read from the entries
// and from real movies tagged by ffmpeg, and a drone's .SRT telemetry in the layouts in use,
// malformed ones included, with the positions between its records.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <fstream>

#include "source/movie_capture.h"
#include "source/movie_tags.h"
#include "tests/support/tagged_movies.h"
#include "tests/support/temp_folder.h"

namespace testing_support {
namespace {

TEST(MovieTags, TimesAsContainersTagThem) {
    const long long base = UtcMilliseconds(2024, 5, 1, 10, 34, 56);
    const struct {
        const char* text;
        std::optional<long long> utc;
        std::optional<int> offset;
    } cases[] = {
        {"2024-05-01T10:34:56.000000Z", base, 0},
        {"2024-05-01T10:34:56Z", base, 0},
        {"2024-05-01T10:34:56.25Z", base + 250, 0},
        {"2024-05-01T10:34:56.1234567Z", base + 123, 0},
        {"2024-05-01T12:34:56+0200", base, 120},
        {"2024-05-01T12:34:56.500+02:00", base + 500, 120},
        {"2024-05-01T05:04:56-0530", base, -330},
        {"2024-05-01 10:34:56", base, std::nullopt},
        {"2024-02-29T00:00:00Z", UtcMilliseconds(2024, 2, 29, 0, 0, 0), 0},
        // Not times: refused whole, never guessed.
        {"", std::nullopt, std::nullopt},
        {"2023-02-29T00:00:00Z", std::nullopt, std::nullopt},
        {"2024-13-01T00:00:00Z", std::nullopt, std::nullopt},
        {"2024-05-01T25:00:00Z", std::nullopt, std::nullopt},
        {"2024-05-01T10:34:56+2500", std::nullopt, std::nullopt},
        {"2024-05-01T10:34:56Zjunk", std::nullopt, std::nullopt},
        {"2024-05-01T10:34:56.Z", std::nullopt, std::nullopt},
        {"yesterday", std::nullopt, std::nullopt},
        {"2024-05-01", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<MomentTaken> moment = ParseTagTime(c.text);
        ASSERT_EQ(moment.has_value(), c.utc.has_value());
        if (moment) {
            EXPECT_EQ(moment->utcMilliseconds, *c.utc);
            EXPECT_EQ(moment->offsetMinutes, c.offset);
        }
    }
}

TEST(MovieTags, PlacesInIso6709) {
    const struct {
        const char* text;
        bool valid;
        double latitude, longitude;
        std::optional<double> altitude;
    } cases[] = {
        {"+48.8577+002.2950+035.000/", true, 48.8577, 2.295, 35.0},
        {"-33.8568+151.2153/", true, -33.8568, 151.2153, std::nullopt},
        {"+35.6895+139.6917-003.5/", true, 35.6895, 139.6917, -3.5},
        {"+40.7128-074.0060+010.000CRSWGS_84/", true, 40.7128, -74.006, 10.0},
        {"+48.8577", false, 0, 0, std::nullopt},
        {"+91.0000+002.0000/", false, 0, 0, std::nullopt},
        {"+48.8577+181.0000/", false, 0, 0, std::nullopt},
        {"48.8577,2.2950", false, 0, 0, std::nullopt},
        {"+48.8.577+002.2950/", false, 0, 0, std::nullopt},
        {"", false, 0, 0, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<GeoPosition> place = ParseIso6709(c.text);
        ASSERT_EQ(place.has_value(), c.valid);
        if (place) {
            EXPECT_DOUBLE_EQ(place->latitude, c.latitude);
            EXPECT_DOUBLE_EQ(place->longitude, c.longitude);
            EXPECT_EQ(place->altitude.has_value(), c.altitude.has_value());
            if (place->altitude && c.altitude) {
                EXPECT_DOUBLE_EQ(*place->altitude, *c.altitude);
            }
        }
    }
}

TEST(MovieTags, TheQuickTimeDateWithItsZoneComesBeforeTheUtcOne) {
    const MovieTags tags =
        TagsFromEntries({{"creation_time", "2024-05-01T10:34:56.000000Z"},
                         {"com.apple.quicktime.creationdate", "2024-05-01T12:34:56+0200"},
                         {"location", "+10.0000+020.0000/"},
                         {"com.apple.quicktime.location.iso6709", "+48.8577+002.2950+035.000/"},
                         {"com.apple.quicktime.make", "  Apple "},
                         {"com.apple.quicktime.model", "iPhone 15"}},
                        {{"make", "other"}});
    ASSERT_TRUE(tags.created.has_value());
    EXPECT_EQ(tags.created->offsetMinutes, 120);
    EXPECT_EQ(tags.created->utcMilliseconds, UtcMilliseconds(2024, 5, 1, 10, 34, 56));
    ASSERT_TRUE(tags.place.has_value());
    EXPECT_DOUBLE_EQ(tags.place->latitude, 48.8577);
    EXPECT_EQ(tags.make, "Apple");
    EXPECT_EQ(tags.model, "iPhone 15");

    // A QuickTime date that does not read gives way to creation_time; the stream's tags count
    // where the container has none; Android's names count too.
    const MovieTags fallback = TagsFromEntries(
        {{"com.apple.quicktime.creationdate", "garbage"}, {"com.android.manufacturer", "Google"}},
        {{"creation_time", "2024-05-01T10:34:56Z"}, {"com.android.model", "Pixel"}});
    ASSERT_TRUE(fallback.created.has_value());
    EXPECT_EQ(fallback.created->offsetMinutes, 0);
    EXPECT_FALSE(fallback.place.has_value());
    EXPECT_EQ(fallback.make, "Google");
    EXPECT_EQ(fallback.model, "Pixel");

    const MovieTags none = TagsFromEntries({{"encoder", "Lavf"}}, {});
    EXPECT_FALSE(none.created || none.place || !none.make.empty() || !none.model.empty());
}

TEST(MovieTags, ReadFromRealMoviesOnceOpened) {
    TempFolder temp;
    CraftedMovieRecipe recipe;
    recipe.times = ConstantRateTimes(10, 25);
    recipe.extension = ".mov";
    const auto utc = UtcMilliseconds(2024, 5, 1, 10, 34, 56);
    const struct {
        const char* name;
        std::vector<std::string> metadata;
        bool quickTime;
        std::optional<long long> created;
        std::optional<int> offset;
        bool placed;
        const char* make;
    } cases[] = {
        {"created",
         {"creation_time=2024-05-01T10:34:56Z", "make=DJI", "model=FC3170"},
         false,
         utc,
         0,
         false,
         "DJI"},
        {"located",
         {"location=+48.8577+002.2950+035.000/"},
         false,
         std::nullopt,
         std::nullopt,
         true,
         ""},
        {"phone",
         {"com.apple.quicktime.creationdate=2024-05-01T12:34:56.500+0200",
          "com.apple.quicktime.location.ISO6709=-33.8568+151.2153+010.500/",
          "com.apple.quicktime.make=Apple"},
         true,
         utc + 500,
         120,
         true,
         "Apple"},
        {"untagged", {}, false, std::nullopt, std::nullopt, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto movie = WriteTaggedMovie(temp.Path(), c.name, recipe, c.metadata, c.quickTime);
        MovieCapture capture;
        ASSERT_EQ(capture.Open(movie.string()), OpenProblem::None);
        const std::shared_ptr<const MovieTags> tags = capture.Tags();
        ASSERT_NE(tags, nullptr);
        EXPECT_EQ(tags->created.has_value(), c.created.has_value());
        if (tags->created && c.created) {
            EXPECT_EQ(tags->created->utcMilliseconds, *c.created);
            EXPECT_EQ(tags->created->offsetMinutes, c.offset);
        }
        EXPECT_EQ(tags->place.has_value(), c.placed);
        EXPECT_EQ(tags->make, c.make);
        EXPECT_TRUE(tags->track.records.empty());
        // The same tags every time they are asked for: read once.
        EXPECT_EQ(capture.Tags(), tags);
    }
}

// The layouts DJI drones write, one cue of each, and cues that must not count.
TEST(DroneTelemetry, TheLayoutsInUse) {
    const std::string text =
        "1\n"
        "00:00:00,000 --> 00:00:00,033\n"
        "<font size=\"28\">FrameCnt: 1, DiffTime: 33ms\n"
        "2023-06-01 10:00:00.000\n"
        "[iso : 100] [shutter : 1/500.0] [fnum : 170] [ev : 0] [ct : 5500] [color_md : default] "
        "[focal_len : 240] [latitude: 22.543100] [longitude: 113.951000] [rel_alt: 1.300 "
        "abs_alt: 119.317] </font>\n"
        "\n"
        "2\n"
        "00:00:01,000 --> 00:00:01,033\n"
        "[latitude : 22.544100] [longtitude : 113.952000] [altitude: 45.5]\n"
        "\n"
        "3\n"
        "00:00:02,000 --> 00:00:03,000\n"
        "HOME(113.9500,22.5400) 2017.08.05 14:11:51\n"
        "GPS(113.9530,22.5451,16) BAROMETER:0.5\n"
        "\n"
        "4\n"
        "00:00:03,000 --> 00:00:04,000\n"
        "GPS (113.9540, 22.5461, 18M) ISO:100\n"
        "\n"
        "5\n"
        "00:00:04,000 --> 00:00:05,000\n"
        "[latitude: 0.000000] [longitude: 0.000000] [rel_alt: 0.000 abs_alt: 0.000]\n"
        "\n"
        "6\n"
        "00:00:05,000 --> 00:00:06,000\n"
        "[latitude: 95.0] [longitude: 113.0]\n"
        "\n"
        "7\n"
        "00:00:06,000 --> 00:00:07,000\n"
        "[latitude: 22.5] no longitude here\n"
        "\n"
        "8\r\n"
        "00:00:07,500 --> 00:00:08,000\r\n"
        "[latitude: 22.547100] [longitude: 113.957000]\r\n";
    const DroneTrack track = ParseDroneSrt(text);
    ASSERT_EQ(track.records.size(), 5u);
    const struct {
        double seconds, latitude, longitude;
        std::optional<double> altitude;
    } expected[] = {
        {0.0, 22.5431, 113.951, 119.317},      {1.0, 22.5441, 113.952, 45.5},
        {2.0, 22.5451, 113.953, 16.0},         {3.0, 22.5461, 113.954, 18.0},
        {7.5, 22.5471, 113.957, std::nullopt},
    };
    for (std::size_t i = 0; i < track.records.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_DOUBLE_EQ(track.records[i].seconds, expected[i].seconds);
        EXPECT_DOUBLE_EQ(track.records[i].position.latitude, expected[i].latitude);
        EXPECT_DOUBLE_EQ(track.records[i].position.longitude, expected[i].longitude);
        EXPECT_EQ(track.records[i].position.altitude, expected[i].altitude);
    }
}

TEST(DroneTelemetry, MalformedFilesGiveWhatTheyHoldAndNeverMore) {
    const std::string longLine(kMaxLineBytes + 10, 'x');
    const struct {
        const char* name;
        std::string text;
        std::size_t records;
    } cases[] = {
        {"empty", "", 0},
        {"no cue times", "[latitude: 22.5] [longitude: 113.9]\n", 0},
        {"binary", std::string("\0\xff\xfe 00:00:00,000 --> 1\n\0", 24), 0},
        {"a broken time", "1\n00:00:xx,000 --> 00:00:01,000\n[latitude: 1] [longitude: 2]\n", 0},
        {"minutes beyond 59", "00:61:00,000 --> 00:62:00,000\n[latitude: 1] [longitude: 2]\n", 0},
        {"a line too long",
         "00:00:00,000 --> 00:00:01,000\n[latitude: 1] [longitude: 2]" + longLine + "\n", 0},
        {"numbers that are not", "00:00:00,000 --> 00:00:01,000\n[latitude: nan] [longitude: 2]\n",
         0},
        {"GPS without a bracket", "00:00:00,000 --> 00:00:01,000\nGPS 113.9,22.5,3\n", 0},
        {"GPS cut short", "00:00:00,000 --> 00:00:01,000\nGPS(113.9\n", 0},
        {"a key inside a word", "00:00:00,000 --> 00:00:01,000\n[xlatitude: 1] [longitude: 2]\n",
         0},
        {"cut off at the end",
         "00:00:00,000 --> 00:00:01,000\n[latitude: 1.5] [longitude: 2.5]\n\n"
         "00:00:01,000 --> 00:00:02,000\n[latitude: 1.6] [longi",
         1},
        {"times out of order and twice",
         "00:00:02,000 --> 00:00:03,000\n[latitude: 3] [longitude: 3]\n"
         "00:00:01,000 --> 00:00:02,000\n[latitude: 2] [longitude: 2]\n"
         "00:00:01,000 --> 00:00:02,000\n[latitude: 9] [longitude: 9]\n",
         2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const DroneTrack track = ParseDroneSrt(c.text);
        EXPECT_EQ(track.records.size(), c.records);
        for (std::size_t i = 1; i < track.records.size(); ++i) {
            EXPECT_LT(track.records[i - 1].seconds, track.records[i].seconds);
        }
    }
    const DroneTrack ordered = ParseDroneSrt(cases[11].text);
    ASSERT_EQ(ordered.records.size(), 2u);
    EXPECT_DOUBLE_EQ(ordered.records[0].position.latitude, 2.0);
}

TEST(DroneTelemetry, PositionsBetweenRecordsAreInterpolated) {
    DroneTrack track;
    track.records = {{1.0, {10.0, 20.0, 100.0}},
                     {2.0, {11.0, 22.0, 110.0}},
                     {4.0, {13.0, 18.0, std::nullopt}},
                     {5.0, {13.0, 179.5, 50.0}},
                     {6.0, {13.0, -179.5, 60.0}}};
    const struct {
        double seconds;
        std::optional<GeoPosition> expected;
    } cases[] = {
        {1.0, GeoPosition{10.0, 20.0, 100.0}},
        {1.25, GeoPosition{10.25, 20.5, 102.5}},
        {3.0, GeoPosition{12.0, 20.0, std::nullopt}},
        {5.5, GeoPosition{13.0, 180.0, 55.0}},
        {5.75, GeoPosition{13.0, -179.75, 57.5}},
        {0.5, GeoPosition{10.0, 20.0, 100.0}},   // before the first record, within reach
        {6.9, GeoPosition{13.0, -179.5, 60.0}},  // after the last
        {-0.5, std::nullopt},                    // too far before
        {7.5, std::nullopt},                     // too far after
        {std::nan(""), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        const std::optional<GeoPosition> position = track.At(c.seconds);
        ASSERT_EQ(position.has_value(), c.expected.has_value());
        if (position) {
            EXPECT_NEAR(position->latitude, c.expected->latitude, 1e-9);
            EXPECT_NEAR(std::abs(position->longitude), std::abs(c.expected->longitude), 1e-9);
            ASSERT_EQ(position->altitude.has_value(), c.expected->altitude.has_value());
            if (position->altitude) {
                EXPECT_NEAR(*position->altitude, *c.expected->altitude, 1e-9);
            }
        }
    }
    EXPECT_FALSE(DroneTrack{}.At(0.0).has_value());
}

TEST(DroneTelemetry, TheFileBesideTheMovieAndOnlyARegularOne) {
    TempFolder temp;
    const std::string cue = "00:00:00,000 --> 00:00:01,000\n[latitude: 1.5] [longitude: 2.5]\n";
    std::ofstream(temp.Path() / "flight.SRT") << cue;
    EXPECT_EQ(ReadDroneTrackBeside((temp.Path() / "flight.mp4").string()).records.size(), 1u);
    std::ofstream(temp.Path() / "lower.srt") << cue;
    EXPECT_EQ(ReadDroneTrackBeside((temp.Path() / "lower.MOV").string()).records.size(), 1u);
    EXPECT_TRUE(ReadDroneTrackBeside((temp.Path() / "none.mp4").string()).records.empty());
    // A named pipe is never waited on; a folder of that name is no file.
    ASSERT_EQ(::mkfifo((temp.Path() / "piped.SRT").c_str(), 0600), 0);
    EXPECT_TRUE(ReadDroneTrackBeside((temp.Path() / "piped.mp4").string()).records.empty());
    std::filesystem::create_directory(temp.Path() / "folder.SRT");
    EXPECT_TRUE(ReadDroneTrackBeside((temp.Path() / "folder.mp4").string()).records.empty());
    // Larger than any flight's telemetry: not read.
    {
        std::ofstream big(temp.Path() / "big.SRT");
        big << cue;
    }
    std::filesystem::resize_file(temp.Path() / "big.SRT", kMaxSrtBytes + 1);
    EXPECT_TRUE(ReadDroneTrackBeside((temp.Path() / "big.mp4").string()).records.empty());
}

}  // namespace
}  // namespace testing_support
