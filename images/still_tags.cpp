// Making the EXIF of a frame with Exiv2 and putting it into the encoded image.
#include "images/still_tags.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>

// Exiv2 0.27 hands images out in std::auto_ptr.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <exiv2/exiv2.hpp>

using platform::WriteFailure;
using platform::WriteProblem;

namespace {

struct CivilTime {
    long long year;
    int month, day, hour, minute, second, millisecond;
};

CivilTime CivilFromMilliseconds(long long milliseconds) {
    long long seconds = milliseconds / 1000;
    int millisecond = static_cast<int>(milliseconds % 1000);
    if (millisecond < 0) {
        millisecond += 1000;
        --seconds;
    }
    long long days = seconds / 86400;
    long long inDay = seconds % 86400;
    if (inDay < 0) {
        inDay += 86400;
        --days;
    }
    // The inverse of days from civil (proleptic Gregorian).
    days += 719468;
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const unsigned dayOfEra = static_cast<unsigned>(days - era * 146097);
    const unsigned yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const unsigned mp = (5 * dayOfYear + 2) / 153;
    const int day = static_cast<int>(dayOfYear - (153 * mp + 2) / 5 + 1);
    const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    const long long year = static_cast<long long>(yearOfEra) + era * 400 + (month <= 2 ? 1 : 0);
    return {year,
            month,
            day,
            static_cast<int>(inDay / 3600),
            static_cast<int>(inDay / 60 % 60),
            static_cast<int>(inDay % 60),
            millisecond};
}

CivilTime LocalTime(const MomentTaken& moment) {
    return CivilFromMilliseconds(moment.utcMilliseconds +
                                 moment.offsetMinutes.value_or(0) * 60LL * 1000);
}

std::string OffsetText(int minutes) {
    char text[16];
    std::snprintf(text, sizeof text, "%c%02d:%02d", minutes < 0 ? '-' : '+', std::abs(minutes) / 60,
                  std::abs(minutes) % 60);
    return text;
}

// Degrees as EXIF's degrees, minutes and seconds, the seconds to 1e-5 (far finer than 1e-6°).
Exiv2::URationalValue DegreesValue(double degrees) {
    const double whole = std::abs(degrees);
    long long hundredThousandths = std::llround(whole * 3600.0 * 100000.0);
    const long long d = hundredThousandths / (3600LL * 100000);
    hundredThousandths -= d * 3600LL * 100000;
    const long long m = hundredThousandths / (60LL * 100000);
    hundredThousandths -= m * 60LL * 100000;
    Exiv2::URationalValue value;
    value.value_.emplace_back(static_cast<uint32_t>(d), 1u);
    value.value_.emplace_back(static_cast<uint32_t>(m), 1u);
    value.value_.emplace_back(static_cast<uint32_t>(hundredThousandths), 100000u);
    return value;
}

Exiv2::Blob ExifBlob(const StillTags& tags) {
    Exiv2::ExifData exif;
    if (!tags.make.empty()) {
        exif["Exif.Image.Make"] = tags.make;
    }
    if (!tags.model.empty()) {
        exif["Exif.Image.Model"] = tags.model;
    }
    if (tags.captured) {
        const CivilTime local = LocalTime(*tags.captured);
        char date[32];
        std::snprintf(date, sizeof date, "%04lld:%02d:%02d %02d:%02d:%02d", local.year, local.month,
                      local.day, local.hour, local.minute, local.second);
        char subSeconds[8];
        std::snprintf(subSeconds, sizeof subSeconds, "%03d", local.millisecond);
        exif["Exif.Photo.DateTimeOriginal"] = std::string(date);
        exif["Exif.Photo.SubSecTimeOriginal"] = std::string(subSeconds);
        if (tags.captured->offsetMinutes) {
            exif["Exif.Photo.OffsetTimeOriginal"] = OffsetText(*tags.captured->offsetMinutes);
        }
    }
    if (tags.place) {
        Exiv2::DataValue version(Exiv2::unsignedByte);
        version.read("2 3 0 0");
        exif["Exif.GPSInfo.GPSVersionID"] = version;
        exif["Exif.GPSInfo.GPSLatitudeRef"] = std::string(tags.place->latitude < 0 ? "S" : "N");
        exif["Exif.GPSInfo.GPSLatitude"] = DegreesValue(tags.place->latitude);
        exif["Exif.GPSInfo.GPSLongitudeRef"] = std::string(tags.place->longitude < 0 ? "W" : "E");
        exif["Exif.GPSInfo.GPSLongitude"] = DegreesValue(tags.place->longitude);
        if (tags.place->altitude && std::isfinite(*tags.place->altitude) &&
            std::abs(*tags.place->altitude) < 1e6) {
            Exiv2::DataValue below(Exiv2::unsignedByte);
            below.read(*tags.place->altitude < 0 ? "1" : "0");
            exif["Exif.GPSInfo.GPSAltitudeRef"] = below;
            Exiv2::URationalValue altitude;
            altitude.value_.emplace_back(
                static_cast<uint32_t>(std::llround(std::abs(*tags.place->altitude) * 1000.0)),
                1000u);
            exif["Exif.GPSInfo.GPSAltitude"] = altitude;
        }
        exif["Exif.GPSInfo.GPSMapDatum"] = std::string("WGS-84");
    }
    Exiv2::Blob blob;
    Exiv2::ExifParser::encode(blob, Exiv2::littleEndian, exif);
    return blob;
}

void PutBigEndian32(std::vector<uchar>& out, std::size_t at, uint32_t value) {
    out[at] = static_cast<uchar>(value >> 24);
    out[at + 1] = static_cast<uchar>(value >> 16);
    out[at + 2] = static_cast<uchar>(value >> 8);
    out[at + 3] = static_cast<uchar>(value);
}

// `piece` put into `bytes` at `at`, in one copy of the image.
void InsertAt(std::vector<uchar>& bytes, std::size_t at, const std::vector<uchar>& piece) {
    bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at), piece.begin(), piece.end());
}

// An APP1 segment after the start of image and the JFIF segment that must come first.
bool AddToJpeg(std::vector<uchar>& bytes, const Exiv2::Blob& exif) {
    static const uchar kHeader[] = {'E', 'x', 'i', 'f', 0, 0};
    const std::size_t length = 2 + sizeof kHeader + exif.size();
    if (bytes.size() < 4 || bytes[0] != 0xFF || bytes[1] != 0xD8 || length > 0xFFFF) {
        return false;
    }
    std::size_t at = 2;
    if (bytes.size() >= 6 && bytes[2] == 0xFF && bytes[3] == 0xE0) {
        at = 4 + (static_cast<std::size_t>(bytes[4]) << 8 | bytes[5]);
        if (at > bytes.size()) {
            return false;
        }
    }
    // Reserved whole first: growing from the four marker bytes trips GCC 12's bounds check in
    // sanitizer builds, which inline the vector's reallocation differently.
    std::vector<uchar> segment;
    segment.reserve(2 + length);
    for (const uchar byte : {uchar{0xFF}, uchar{0xE1}, static_cast<uchar>(length >> 8),
                             static_cast<uchar>(length & 0xFF)}) {
        segment.push_back(byte);
    }
    segment.insert(segment.end(), std::begin(kHeader), std::end(kHeader));
    segment.insert(segment.end(), exif.begin(), exif.end());
    InsertAt(bytes, at, segment);
    return true;
}

// An eXIf chunk right after the header chunk, before the picture's data.
bool AddToPng(std::vector<uchar>& bytes, const Exiv2::Blob& exif) {
    static const uchar kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    constexpr std::size_t kAfterHeader = 8 + 4 + 4 + 13 + 4;
    if (bytes.size() < kAfterHeader ||
        !std::equal(std::begin(kSignature), std::end(kSignature), bytes.begin()) ||
        std::memcmp(bytes.data() + 12, "IHDR", 4) != 0 || exif.size() > 0x7FFFFFFF) {
        return false;
    }
    std::vector<uchar> chunk(4 + 4 + exif.size() + 4);
    PutBigEndian32(chunk, 0, static_cast<uint32_t>(exif.size()));
    std::memcpy(chunk.data() + 4, "eXIf", 4);
    std::copy(exif.begin(), exif.end(), chunk.begin() + 8);
    const uLong crc =
        crc32(crc32(0L, Z_NULL, 0), chunk.data() + 4, static_cast<uInt>(4 + exif.size()));
    PutBigEndian32(chunk, 8 + exif.size(), static_cast<uint32_t>(crc));
    InsertAt(bytes, kAfterHeader, chunk);
    return true;
}

// A WebP's extended header and EXIF chunk are Exiv2's to write.
bool AddToWebp(std::vector<uchar>& bytes, const Exiv2::Blob& exif) {
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WEBP", 4) != 0) {
        return false;
    }
    Exiv2::Image::AutoPtr image =
        Exiv2::ImageFactory::open(bytes.data(), static_cast<long>(bytes.size()));
    if (image.get() == nullptr) {
        return false;
    }
    Exiv2::ExifData exifData;
    Exiv2::ExifParser::decode(exifData, exif.data(), static_cast<uint32_t>(exif.size()));
    image->setExifData(exifData);
    image->writeMetadata();
    Exiv2::BasicIo& io = image->io();
    io.seek(0, Exiv2::BasicIo::beg);
    const Exiv2::DataBuf written = io.read(static_cast<long>(io.size()));
    if (written.size_ <= 0) {
        return false;
    }
    bytes.assign(written.pData_, written.pData_ + written.size_);
    return true;
}

#pragma GCC diagnostic pop

std::string LowerExtension(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
        return {};
    }
    std::string extension = path.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

}  // namespace

StillTags TagsOfFrame(const MovieTags& movie, double seconds, MetadataChoice choice) {
    StillTags tags;
    if (choice == MetadataChoice::None) {
        return tags;
    }
    if (movie.created && std::isfinite(seconds)) {
        tags.captured = movie.created;
        tags.captured->utcMilliseconds += std::llround(seconds * 1000.0);
    }
    tags.make = movie.make;
    tags.model = movie.model;
    if (choice == MetadataChoice::All) {
        tags.place = movie.track.At(seconds);
        if (!tags.place) {
            tags.place = movie.place;
        }
    }
    return tags;
}

bool TagsNeedFrameTimes(const MovieTags& movie, MetadataChoice choice) {
    return choice != MetadataChoice::None &&
           (movie.created || (choice == MetadataChoice::All && !movie.track.records.empty()));
}

std::string MomentText(const MomentTaken& moment) {
    const CivilTime local = LocalTime(moment);
    char text[48];
    std::snprintf(text, sizeof text, "%04lld-%02d-%02dT%02d:%02d:%02d.%03d", local.year,
                  local.month, local.day, local.hour, local.minute, local.second,
                  local.millisecond);
    return std::string(text) + (moment.offsetMinutes ? OffsetText(*moment.offsetMinutes) : "");
}

std::optional<WriteFailure> AddStillTags(const std::string& path, std::vector<uchar>& bytes,
                                         const StillTags& tags) {
    if (tags.Empty()) {
        return std::nullopt;
    }
    static std::once_flag quiet;
    std::call_once(quiet, [] { Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute); });
    const std::string extension = LowerExtension(path);
    bool added = false;
    try {
        const Exiv2::Blob exif = ExifBlob(tags);
        if (extension == "jpg" || extension == "jpeg") {
            added = AddToJpeg(bytes, exif);
        } else if (extension == "png") {
            added = AddToPng(bytes, exif);
        } else if (extension == "webp") {
            added = AddToWebp(bytes, exif);
        } else {
            return std::nullopt;  // a format that carries no EXIF here: written without
        }
    } catch (const std::exception&) {
        added = false;
    }
    if (!added) {
        return WriteFailure{path, WriteProblem::NoEncoder, 0};
    }
    return std::nullopt;
}
