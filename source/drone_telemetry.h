// A drone's flight telemetry: the .SRT subtitle file that DJI drones write beside each movie,
// one cue per stretch of the recording, with the aircraft's position in it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A place on the earth: degrees north and east, metres above sea level where known.
struct GeoPosition {
    double latitude = 0.0;
    double longitude = 0.0;
    std::optional<double> altitude;

    friend bool operator==(const GeoPosition&, const GeoPosition&) = default;
};

struct TelemetryRecord {
    double seconds = 0.0;  // the cue's start on the movie's clock
    GeoPosition position;
};

struct DroneTrack {
    // In the order of their times, each time once.
    std::vector<TelemetryRecord> records;

    // The position at `seconds`, interpolated between the records around it; the first or the
    // last record's within kEndReachSeconds before the first or after the last; nothing further
    // away or without records.
    std::optional<GeoPosition> At(double seconds) const;
    static constexpr double kEndReachSeconds = 1.0;
};

// The records of an .SRT file's text. A cue's position is read from the layouts DJI drones
// write: "[latitude: 22.5431] [longitude: 113.9510]" with "[altitude: 16.5]" or
// "[rel_alt: 1.3 abs_alt: 119.3]" (the absolute altitude taken), and the older
// "GPS(113.9510,22.5431,16)" (longitude, latitude, altitude). Cues without a position, with a
// position out of range or at 0°, 0° (no fix), and lines that are not text are passed over;
// the text is read in one pass and at most kMaxLineBytes of a line.
DroneTrack ParseDroneSrt(std::string_view text);
inline constexpr std::size_t kMaxLineBytes = 4096;

// The telemetry file beside the movie: its path with the last extension replaced by ".SRT" or
// ".srt", when such a regular file exists and holds at most kMaxSrtBytes; read whole and parsed.
// No records when there is none or it cannot be read.
DroneTrack ReadDroneTrackBeside(const std::string& moviePath);
inline constexpr std::size_t kMaxSrtBytes = 64u << 20;
