// Tagged test movies by ffmpeg's stream copy, and exiftool's reading of images as tab-separated
// values.
#include "tests/support/tagged_movies.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QVariant>

namespace testing_support {

namespace {

std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

long long DaysFromCivil(long long year, unsigned month, unsigned day) {
    year -= month <= 2 ? 1 : 0;
    const long long era = (year >= 0 ? year : year - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(year - era * 400);
    const unsigned doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

}  // namespace

std::filesystem::path WriteTaggedMovie(const std::filesystem::path& folder, const std::string& name,
                                       const CraftedMovieRecipe& recipe,
                                       const std::vector<std::string>& metadata,
                                       bool quickTimeKeys) {
    const std::filesystem::path plain = WriteCraftedMovie(folder, name + "_untagged", recipe);
    const std::filesystem::path movie = folder / (name + recipe.extension);
    std::string command =
        "ffmpeg -nostdin -v error -y -i " + Quoted(plain.string()) + " -map 0 -c copy";
    if (quickTimeKeys) {
        command += " -movflags use_metadata_tags";
    }
    for (const std::string& entry : metadata) {
        command += " -metadata " + Quoted(entry);
    }
    command += " " + Quoted(movie.string());
    if (std::system(command.c_str()) != 0) {
        throw std::runtime_error("ffmpeg could not tag " + movie.string());
    }
    std::filesystem::remove(plain);
    return movie;
}

long long UtcMilliseconds(int year, int month, int day, int hour, int minute, int second,
                          int millisecond) {
    return (DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) * 86400 +
            hour * 3600LL + minute * 60LL + second) *
               1000 +
           millisecond;
}

std::vector<ImageTagsRead> ReadTagsWithExiftool(const std::filesystem::path& folder) {
    const std::string command =
        "exiftool -q -q -j -n -G1 -IFD0:all -ExifIFD:all -GPS:all -Composite:GPSLatitude "
        "-Composite:GPSLongitude -Composite:GPSAltitude -ext jpg -ext png -ext webp " +
        Quoted(folder.string());
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return {};
    }
    std::string output;
    std::array<char, 4096> buffer;
    std::size_t got = 0;
    while ((got = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
        output.append(buffer.data(), got);
    }
    ::pclose(pipe);

    std::vector<ImageTagsRead> images;
    const QJsonArray all = QJsonDocument::fromJson(QByteArray::fromStdString(output)).array();
    for (const QJsonValue& entry : all) {
        const QJsonObject tags = entry.toObject();
        // exiftool gives numbers as numbers and keeps texts such as "012" as texts.
        const auto text = [&](const char* key) -> std::optional<std::string> {
            const QJsonValue value = tags.value(QLatin1String(key));
            if (value.isUndefined() || value.isNull()) {
                return std::nullopt;
            }
            return value.toVariant().toString().toStdString();
        };
        const auto number = [&](const char* key) -> std::optional<double> {
            const QJsonValue value = tags.value(QLatin1String(key));
            return value.isDouble() ? std::optional(value.toDouble()) : std::nullopt;
        };
        ImageTagsRead read;
        read.file = std::filesystem::path(text("SourceFile").value_or("")).filename().string();
        int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
        const std::optional<std::string> date = text("ExifIFD:DateTimeOriginal");
        if (date && std::sscanf(date->c_str(), "%d:%d:%d %d:%d:%d", &year, &month, &day, &hour,
                                &minute, &second) == 6) {
            int millisecond = 0;
            if (const std::optional<std::string> subSeconds = text("ExifIFD:SubSecTimeOriginal")) {
                millisecond = std::stoi((*subSeconds + "000").substr(0, 3));
            }
            int offsetMinutes = 0;
            if ((read.offset = text("ExifIFD:OffsetTimeOriginal"))) {
                int h = 0, m = 0;
                char sign = '+';
                if (std::sscanf(read.offset->c_str(), "%c%d:%d", &sign, &h, &m) == 3) {
                    offsetMinutes = (sign == '-' ? -1 : 1) * (h * 60 + m);
                }
            }
            read.capturedUtc =
                UtcMilliseconds(year, month, day, hour, minute, second, millisecond) -
                offsetMinutes * 60000LL;
        }
        read.latitude = number("Composite:GPSLatitude");
        read.longitude = number("Composite:GPSLongitude");
        read.altitude = number("Composite:GPSAltitude");
        read.make = text("IFD0:Make");
        read.model = text("IFD0:Model");
        for (const QString& key : tags.keys()) {
            read.anyExif = read.anyExif || key.startsWith(QLatin1String("IFD0:")) ||
                           key.startsWith(QLatin1String("ExifIFD:")) ||
                           key.startsWith(QLatin1String("GPS:"));
        }
        images.push_back(std::move(read));
    }
    std::sort(images.begin(), images.end(),
              [](const ImageTagsRead& a, const ImageTagsRead& b) { return a.file < b.file; });
    return images;
}

}  // namespace testing_support
