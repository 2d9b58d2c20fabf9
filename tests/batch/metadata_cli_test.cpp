// The metadata of the images that the real executable writes: movies tagged by ffmpeg with a
// creation time, a place, a QuickTime date with its zone, a camera, or nothing, and one with a
// drone's .SRT beside it. Every image is read back by exiftool: its capture time is the movie's
// creation time plus the frame's time as ffprobe reports it, its place the movie's or the
// telemetry's at that moment; the frame list says the same.
#include <gtest/gtest.h>

#include <QProcess>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "images/image_choices.h"
#include "source/drone_telemetry.h"
#include "tests/support/crafted_movies.h"
#include "tests/support/tagged_movies.h"
#include "tests/support/temp_folder.h"

namespace testing_support {
namespace {

constexpr int kProcessLimitMs = 600000;

int Stillpick(const std::vector<std::string>& arguments, std::string* err = nullptr) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    process.setProcessEnvironment(environment);
    QStringList list;
    for (const std::string& argument : arguments) {
        list.push_back(QString::fromStdString(argument));
    }
    process.start(QStringLiteral(STILLPICK_EXECUTABLE), list);
    EXPECT_TRUE(process.waitForStarted());
    EXPECT_TRUE(process.waitForFinished(kProcessLimitMs));
    if (err != nullptr) {
        *err = process.readAllStandardError().toStdString();
    }
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

// The telemetry's track: a position that moves on no straight line, sampled every half second.
GeoPosition Flown(double seconds) {
    return {22.5 + 0.001 * seconds * seconds, 113.9 - 0.002 * seconds, 100.0 + 3.0 * seconds};
}
constexpr double kRecordSeconds = 0.5;

std::string TelemetryText(int records) {
    std::string text;
    for (int i = 0; i < records; ++i) {
        const double t = i * kRecordSeconds;
        const GeoPosition p = Flown(t);
        char cue[512];
        const int ms = static_cast<int>(std::lround(t * 1000));
        std::snprintf(cue, sizeof cue,
                      "%d\n00:00:%02d,%03d --> 00:00:%02d,%03d\n<font size=\"28\">FrameCnt: %d\n"
                      "[iso : 100] [latitude: %.8f] [longitude: %.8f] [rel_alt: 1.0 abs_alt: "
                      "%.3f] </font>\n\n",
                      i + 1, ms / 1000, ms % 1000, (ms + 500) / 1000, (ms + 500) % 1000, i,
                      p.latitude, p.longitude, *p.altitude);
        text += cue;
    }
    return text;
}

// The position the telemetry's records give at `seconds`, between the two around it.
GeoPosition FromRecords(double seconds) {
    const int before = static_cast<int>(std::floor(seconds / kRecordSeconds));
    const GeoPosition a = Flown(before * kRecordSeconds);
    const GeoPosition b = Flown((before + 1) * kRecordSeconds);
    const double f = seconds / kRecordSeconds - before;
    return {a.latitude + f * (b.latitude - a.latitude),
            a.longitude + f * (b.longitude - a.longitude),
            *a.altitude + f * (*b.altitude - *a.altitude)};
}

struct TaggedMovie {
    const char* name;
    std::vector<std::string> metadata;
    bool quickTime = false;
    std::optional<long long> created;  // UTC milliseconds
    std::optional<std::string> offset;
    std::optional<GeoPosition> place;  // the movie's own
    bool telemetry = false;
    std::optional<std::string> make;
};

const std::vector<TaggedMovie>& Movies() {
    static const std::vector<TaggedMovie> movies = {
        {"created",
         {"creation_time=2024-05-01T10:34:56Z", "make=DJI", "model=FC3170"},
         false,
         UtcMilliseconds(2024, 5, 1, 10, 34, 56),
         "+00:00",
         std::nullopt,
         false,
         "DJI"},
        {"located",
         {"location=+48.8577+002.2950+035.000/"},
         false,
         std::nullopt,
         std::nullopt,
         GeoPosition{48.8577, 2.295, 35.0},
         false,
         std::nullopt},
        {"phone",
         {"com.apple.quicktime.creationdate=2024-05-01T12:34:56.500+0200",
          "com.apple.quicktime.location.ISO6709=-33.8568+151.2153+010.500/",
          "com.apple.quicktime.make=Apple", "com.apple.quicktime.model=iPhone 15"},
         true,
         UtcMilliseconds(2024, 5, 1, 10, 34, 56, 500),
         "+02:00",
         GeoPosition{-33.8568, 151.2153, 10.5},
         false,
         "Apple"},
        {"untagged", {}, false, std::nullopt, std::nullopt, std::nullopt, false, std::nullopt},
        {"drone",
         {"creation_time=2023-06-01T08:00:00Z"},
         false,
         UtcMilliseconds(2023, 6, 1, 8, 0, 0),
         "+00:00",
         std::nullopt,
         true,
         std::nullopt},
    };
    return movies;
}

class MetadataCli : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder = new TempFolder;
        CraftedMovieRecipe recipe;
        // A rate that changes halfway: the frames' times come from the movie, not its rate.
        recipe.times = PiecewiseRateTimes({{30, 30.0}, {30, 15.0}});
        recipe.extension = ".mov";
        for (const TaggedMovie& movie : Movies()) {
            const auto path = WriteTaggedMovie(folder->Path(), movie.name, recipe, movie.metadata,
                                               movie.quickTime);
            if (movie.telemetry) {
                std::ofstream(folder->Path() / (std::string(movie.name) + ".SRT"))
                    << TelemetryText(12);
            }
            const std::vector<ProbedFrame> probed = ProbeFrames(path);
            std::vector<double>& times = frameSeconds[movie.name];
            for (const ProbedFrame& frame : probed) {
                times.push_back(frame.seconds - probed.front().seconds);
            }
        }
    }
    static void TearDownTestSuite() {
        delete folder;
        folder = nullptr;
    }

    static std::filesystem::path MoviePath(const TaggedMovie& movie) {
        return folder->Path() / (std::string(movie.name) + ".mov");
    }

    static TempFolder* folder;
    static std::map<std::string, std::vector<double>> frameSeconds;
};
TempFolder* MetadataCli::folder = nullptr;
std::map<std::string, std::vector<double>> MetadataCli::frameSeconds;

int IndexInName(const std::string& file) {
    const std::size_t underscore = file.rfind('_');
    return std::stoi(file.substr(underscore + 1));
}

std::vector<std::string> CsvFields(const std::string& line) {
    std::vector<std::string> fields;
    std::stringstream stream(line);
    std::string field;
    while (std::getline(stream, field, ',')) {
        fields.push_back(field);
    }
    if (!line.empty() && line.back() == ',') {
        fields.emplace_back();
    }
    return fields;
}

TEST_F(MetadataCli, EveryImageCarriesItsFramesTimeAndPlace) {
    std::vector<std::string> formats = {"jpg", "png"};
    if (CanWriteFormat(ImageFormat::Webp)) {
        formats.push_back("webp");
    }
    for (const TaggedMovie& movie : Movies()) {
        for (const std::string& format : formats) {
            SCOPED_TRACE(std::string(movie.name) + " " + format);
            const std::filesystem::path out =
                folder->Path() / (std::string(movie.name) + "_" + format);
            std::string err;
            ASSERT_EQ(Stillpick({"--export", "--every", "7", "--list", "--format", format, "--out",
                                 out.string(), MoviePath(movie).string()},
                                &err),
                      0)
                << err;
            const std::vector<ImageTagsRead> images = ReadTagsWithExiftool(out);
            ASSERT_EQ(images.size(), 9u);  // frames 0, 7, …, 56
            const std::vector<double>& seconds = frameSeconds[movie.name];
            std::map<int, const ImageTagsRead*> byIndex;
            for (const ImageTagsRead& image : images) {
                SCOPED_TRACE(image.file);
                const int index = IndexInName(image.file);
                byIndex[index] = &image;
                ASSERT_LT(static_cast<std::size_t>(index), seconds.size());
                const double t = seconds[static_cast<std::size_t>(index)];
                EXPECT_EQ(image.capturedUtc.has_value(), movie.created.has_value());
                if (image.capturedUtc && movie.created) {
                    EXPECT_LE(std::abs(*image.capturedUtc - (*movie.created + t * 1000.0)), 1.0);
                    EXPECT_EQ(image.offset, movie.offset);
                }
                const std::optional<GeoPosition> place =
                    movie.telemetry ? std::optional(FromRecords(t)) : movie.place;
                ASSERT_EQ(image.latitude.has_value(), place.has_value());
                if (place) {
                    EXPECT_NEAR(*image.latitude, place->latitude, 1e-6);
                    EXPECT_NEAR(*image.longitude, place->longitude, 1e-6);
                    ASSERT_TRUE(image.altitude.has_value());
                    EXPECT_NEAR(*image.altitude, *place->altitude, 1e-3);
                }
                EXPECT_EQ(image.make, movie.make);
                // A movie without tags gives images without any.
                if (movie.metadata.empty()) {
                    EXPECT_FALSE(image.anyExif);
                }
            }

            // The frame list says the same, with the place's columns where there is a place.
            std::ifstream list(out / (std::string(movie.name) + "_frames.csv"));
            std::string line;
            std::getline(list, line);
            const bool tagged = movie.created || movie.place || movie.telemetry;
            EXPECT_EQ(line, tagged ? "frame,time,keyframe,file,capture_time,latitude,longitude,"
                                     "altitude,colour"
                                   : "frame,time,keyframe,file,colour");
            int lines = 0;
            while (std::getline(list, line)) {
                ++lines;
                const std::vector<std::string> fields = CsvFields(line);
                ASSERT_EQ(fields.size(), tagged ? 9u : 5u) << line;
                if (!tagged) {
                    continue;
                }
                const ImageTagsRead* image = byIndex[std::stoi(fields[0])];
                ASSERT_NE(image, nullptr) << line;
                EXPECT_EQ(fields[4].empty(), !movie.created.has_value()) << line;
                if (movie.offset && !fields[4].empty()) {
                    EXPECT_EQ(fields[4].substr(fields[4].size() - 6), *movie.offset) << line;
                }
                if (image->latitude) {
                    EXPECT_NEAR(std::stod(fields[5]), *image->latitude, 1e-6) << line;
                    EXPECT_NEAR(std::stod(fields[6]), *image->longitude, 1e-6) << line;
                    EXPECT_NEAR(std::stod(fields[7]), *image->altitude, 1e-3) << line;
                } else {
                    EXPECT_TRUE(fields[5].empty() && fields[6].empty() && fields[7].empty());
                }
            }
            EXPECT_EQ(lines, 9);
        }
    }
}

TEST_F(MetadataCli, TheChoiceLeavesOutWhatItExcludes) {
    const TaggedMovie& phone = Movies()[2];
    const TaggedMovie& drone = Movies()[4];
    const struct {
        const char* choice;
        const TaggedMovie* movie;
        bool timed;
        bool placed;
    } cases[] = {
        {"none", &phone, false, false},
        {"time", &phone, true, false},
        {"time", &drone, true, false},
        {"all", &drone, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.choice) + " " + c.movie->name);
        const std::filesystem::path out =
            folder->Path() / (std::string(c.movie->name) + "_choice_" + c.choice);
        std::string err;
        ASSERT_EQ(Stillpick({"--export", "--every", "20", "--list", "--metadata", c.choice, "--out",
                             out.string(), MoviePath(*c.movie).string()},
                            &err),
                  0)
            << err;
        const std::vector<ImageTagsRead> images = ReadTagsWithExiftool(out);
        ASSERT_EQ(images.size(), 3u);
        for (const ImageTagsRead& image : images) {
            SCOPED_TRACE(image.file);
            EXPECT_EQ(image.capturedUtc.has_value(), c.timed);
            EXPECT_EQ(image.latitude.has_value(), c.placed);
            EXPECT_EQ(image.make.has_value(), c.timed && c.movie->make.has_value());
            if (!c.timed) {
                EXPECT_FALSE(image.anyExif);
            }
        }
        std::ifstream list(out / (std::string(c.movie->name) + "_frames.csv"));
        std::string header;
        std::getline(list, header);
        EXPECT_EQ(header, c.timed ? "frame,time,keyframe,file,capture_time,latitude,longitude,"
                                    "altitude,colour"
                                  : "frame,time,keyframe,file,colour");
    }
    // A choice that is none of them is a usage error, and nothing is written.
    const std::filesystem::path out = folder->Path() / "choice_wrong";
    std::string err;
    EXPECT_EQ(Stillpick({"--export", "--metadata", "gps", "--out", out.string(),
                         MoviePath(phone).string()},
                        &err),
              2);
    EXPECT_NE(err.find("--metadata"), std::string::npos) << err;
    EXPECT_FALSE(std::filesystem::exists(out));
}

}  // namespace
}  // namespace testing_support
