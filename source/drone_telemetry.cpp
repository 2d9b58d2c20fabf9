// Reading a drone's .SRT telemetry: a bounded one-pass parser of the layouts in common use, and
// the position at a moment between two records.
#include "source/drone_telemetry.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace {

bool IsNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

void SkipSpaces(std::string_view text, std::size_t& at) {
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) {
        ++at;
    }
}

// The number at `at` (after spaces), moving `at` past it.
std::optional<double> NumberAt(std::string_view text, std::size_t& at) {
    SkipSpaces(text, at);
    if (at < text.size() && text[at] == '+') {
        ++at;
    }
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data() + at, text.data() + text.size(), value);
    if (error != std::errc() || !std::isfinite(value)) {
        return std::nullopt;
    }
    at = static_cast<std::size_t>(end - text.data());
    return value;
}

// The number after "key:" (or "key :") in the line, the key standing as a word of its own.
std::optional<double> ValueOf(std::string_view line, std::string_view key) {
    for (std::size_t from = 0;;) {
        const std::size_t found = line.find(key, from);
        if (found == std::string_view::npos) {
            return std::nullopt;
        }
        from = found + key.size();
        if ((found > 0 && IsNameChar(line[found - 1])) ||
            (from < line.size() && IsNameChar(line[from]))) {
            continue;
        }
        std::size_t at = from;
        SkipSpaces(line, at);
        if (at >= line.size() || line[at] != ':') {
            continue;
        }
        ++at;
        if (const std::optional<double> value = NumberAt(line, at)) {
            return value;
        }
    }
}

// "GPS(lon,lat,alt)", the altitude perhaps with a unit after it, or missing.
bool ReadGpsTriple(std::string_view line, std::optional<double>& latitude,
                   std::optional<double>& longitude, std::optional<double>& altitude) {
    const std::size_t found = line.find("GPS");
    if (found == std::string_view::npos) {
        return false;
    }
    std::size_t at = found + 3;
    SkipSpaces(line, at);
    if (at >= line.size() || line[at] != '(') {
        return false;
    }
    ++at;
    std::optional<double> values[3];
    int count = 0;
    for (; count < 3; ++count) {
        values[count] = NumberAt(line, at);
        if (!values[count]) {
            break;
        }
        while (at < line.size() && line[at] != ',' && line[at] != ')') {
            ++at;  // a unit such as "M"
        }
        if (at >= line.size() || line[at] == ')') {
            ++count;
            break;
        }
        ++at;  // the comma
    }
    if (count < 2 || !values[0] || !values[1]) {
        return false;
    }
    longitude = values[0];
    latitude = values[1];
    if (count >= 3 && values[2]) {
        altitude = values[2];
    }
    return true;
}

// "HH:MM:SS,mmm --> HH:MM:SS,mmm": the start in seconds.
std::optional<double> CueStart(std::string_view line) {
    const std::size_t arrow = line.find("-->");
    if (arrow == std::string_view::npos) {
        return std::nullopt;
    }
    std::string_view start = line.substr(0, arrow);
    while (!start.empty() && (start.back() == ' ' || start.back() == '\t')) {
        start.remove_suffix(1);
    }
    std::size_t at = 0;
    SkipSpaces(start, at);
    long long parts[4] = {0, 0, 0, 0};
    int digits[4] = {0, 0, 0, 0};
    int part = 0;
    for (; at < start.size(); ++at) {
        const char c = start[at];
        if (c >= '0' && c <= '9') {
            if (digits[part] >= 9) {
                return std::nullopt;
            }
            parts[part] = parts[part] * 10 + (c - '0');
            ++digits[part];
        } else if ((c == ':' && part < 2) || ((c == ',' || c == '.') && part == 2)) {
            ++part;
        } else {
            return std::nullopt;
        }
    }
    if (part != 3 || digits[0] == 0 || digits[1] == 0 || digits[2] == 0 || digits[3] == 0 ||
        parts[1] >= 60 || parts[2] >= 60) {
        return std::nullopt;
    }
    return static_cast<double>(parts[0] * 3600 + parts[1] * 60 + parts[2]) +
           static_cast<double>(parts[3]) / std::pow(10.0, digits[3]);
}

struct Cue {
    std::optional<double> start;
    std::optional<double> latitude;
    std::optional<double> longitude;
    std::optional<double> altitude;
    std::optional<double> absoluteAltitude;
};

void Flush(Cue& cue, std::vector<TelemetryRecord>& records) {
    if (cue.start && cue.latitude && cue.longitude && std::abs(*cue.latitude) <= 90.0 &&
        std::abs(*cue.longitude) <= 180.0 && !(*cue.latitude == 0.0 && *cue.longitude == 0.0)) {
        TelemetryRecord record;
        record.seconds = *cue.start;
        record.position.latitude = *cue.latitude;
        record.position.longitude = *cue.longitude;
        record.position.altitude = cue.absoluteAltitude ? cue.absoluteAltitude : cue.altitude;
        records.push_back(record);
    }
    cue = Cue{};
}

}  // namespace

DroneTrack ParseDroneSrt(std::string_view text) {
    DroneTrack track;
    Cue cue;
    std::size_t from = 0;
    while (from < text.size()) {
        std::size_t end = text.find('\n', from);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view line = text.substr(from, end - from);
        from = end + 1;
        if (line.size() > kMaxLineBytes || line.find('\0') != std::string_view::npos) {
            continue;
        }
        if (const std::optional<double> start = CueStart(line)) {
            Flush(cue, track.records);
            cue.start = start;
            continue;
        }
        if (!cue.start) {
            continue;
        }
        if (const auto value = ValueOf(line, "latitude")) {
            cue.latitude = value;
        }
        // Some firmware spells it "longtitude".
        if (const auto value = ValueOf(line, "longitude")) {
            cue.longitude = value;
        } else if (const auto misspelt = ValueOf(line, "longtitude")) {
            cue.longitude = misspelt;
        }
        if (const auto value = ValueOf(line, "abs_alt")) {
            cue.absoluteAltitude = value;
        }
        if (const auto value = ValueOf(line, "altitude")) {
            cue.altitude = value;
        }
        if (!cue.latitude || !cue.longitude) {
            ReadGpsTriple(line, cue.latitude, cue.longitude, cue.altitude);
        }
    }
    Flush(cue, track.records);
    std::stable_sort(
        track.records.begin(), track.records.end(),
        [](const TelemetryRecord& a, const TelemetryRecord& b) { return a.seconds < b.seconds; });
    track.records.erase(std::unique(track.records.begin(), track.records.end(),
                                    [](const TelemetryRecord& a, const TelemetryRecord& b) {
                                        return a.seconds == b.seconds;
                                    }),
                        track.records.end());
    return track;
}

std::optional<GeoPosition> DroneTrack::At(double seconds) const {
    if (records.empty() || !std::isfinite(seconds)) {
        return std::nullopt;
    }
    if (seconds <= records.front().seconds) {
        return records.front().seconds - seconds <= kEndReachSeconds
                   ? std::optional(records.front().position)
                   : std::nullopt;
    }
    if (seconds >= records.back().seconds) {
        return seconds - records.back().seconds <= kEndReachSeconds
                   ? std::optional(records.back().position)
                   : std::nullopt;
    }
    const auto after = std::upper_bound(
        records.begin(), records.end(), seconds,
        [](double t, const TelemetryRecord& record) { return t < record.seconds; });
    const TelemetryRecord& b = *after;
    const TelemetryRecord& a = *(after - 1);
    const double f = (seconds - a.seconds) / (b.seconds - a.seconds);
    GeoPosition position;
    position.latitude = a.position.latitude + f * (b.position.latitude - a.position.latitude);
    double east = b.position.longitude - a.position.longitude;
    // The shorter way round, across the 180th meridian where that is shorter.
    if (east > 180.0) {
        east -= 360.0;
    } else if (east < -180.0) {
        east += 360.0;
    }
    position.longitude = a.position.longitude + f * east;
    if (position.longitude > 180.0) {
        position.longitude -= 360.0;
    } else if (position.longitude < -180.0) {
        position.longitude += 360.0;
    }
    if (a.position.altitude && b.position.altitude) {
        position.altitude =
            *a.position.altitude + f * (*b.position.altitude - *a.position.altitude);
    } else {
        position.altitude = f < 0.5 ? a.position.altitude : b.position.altitude;
    }
    return position;
}

DroneTrack ReadDroneTrackBeside(const std::string& moviePath) {
    const std::size_t slash = moviePath.rfind('/');
    const std::size_t dot = moviePath.rfind('.');
    const std::string stem = dot == std::string::npos || (slash != std::string::npos && dot < slash)
                                 ? moviePath
                                 : moviePath.substr(0, dot);
    for (const char* extension : {".SRT", ".srt"}) {
        // Never blocks on a named pipe: opened without waiting, then known for a regular file.
        const int file = ::open((stem + extension).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (file < 0) {
            continue;
        }
        struct stat facts {};
        std::string text;
        bool whole = false;
        if (::fstat(file, &facts) == 0 && S_ISREG(facts.st_mode) && facts.st_size >= 0 &&
            static_cast<std::size_t>(facts.st_size) <= kMaxSrtBytes) {
            text.resize(static_cast<std::size_t>(facts.st_size));
            std::size_t done = 0;
            while (done < text.size()) {
                const ssize_t got = ::read(file, text.data() + done, text.size() - done);
                if (got <= 0) {
                    break;
                }
                done += static_cast<std::size_t>(got);
            }
            text.resize(done);
            whole = true;
        }
        ::close(file);
        if (whole) {
            return ParseDroneSrt(text);
        }
    }
    return {};
}
