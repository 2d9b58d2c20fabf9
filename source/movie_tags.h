// What a movie says about where and when it was taken and with what: its creation time, its
// place and its camera, read from the container's tags once per movie, and a drone's telemetry.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "source/drone_telemetry.h"

struct AVFormatContext;

// A moment: milliseconds since 1970-01-01 00:00 UTC, and the offset of the local clock that
// told it (minutes east of UTC) where the tag gave one; a tag in UTC ("Z") gives 0.
struct MomentTaken {
    long long utcMilliseconds = 0;
    std::optional<int> offsetMinutes;

    friend bool operator==(const MomentTaken&, const MomentTaken&) = default;
};

struct MovieTags {
    // The movie's creation time: the start of the recording, its first frame.
    std::optional<MomentTaken> created;
    // Where it was taken, from its ISO 6709 location tag.
    std::optional<GeoPosition> place;
    std::string make;
    std::string model;
    // The position of each moment of a drone's flight, from the .SRT file beside the movie.
    DroneTrack track;

    bool HasPlace() const { return place.has_value() || !track.records.empty(); }
};

// An ISO 8601 time as containers tag it: "2024-05-01T10:34:56.000000Z", "2024-05-01T12:34:56+0200",
// "2024-05-01T12:34:56+02:00", "2024-05-01 10:34:56" (taken as UTC). Nothing for anything else.
std::optional<MomentTaken> ParseTagTime(std::string_view text);
// An ISO 6709 position as phones tag it: "+48.8577+002.2950+035.000/" (latitude, longitude and
// an altitude in metres that may be missing). Nothing for anything else or out of range.
std::optional<GeoPosition> ParseIso6709(std::string_view text);

// The tags of a movie from its container's and its picture stream's entries (the container's
// first; keys in small letters): the QuickTime creation date with its zone before `creation_time`,
// the QuickTime or plain location, the QuickTime, plain or Android make and model.
MovieTags TagsFromEntries(const std::map<std::string, std::string>& container,
                          const std::map<std::string, std::string>& stream);

// The tags of an opened container and of its stream `stream` (-1: none).
MovieTags ReadContainerTags(const AVFormatContext* format, int stream);

// A movie's tags where they are needed, read the first time they are asked for: the container's
// entries are taken at opening (`entries`), the telemetry beside `moviePath` only when asked.
// Safe to ask from any thread.
class MovieTagSource {
public:
    MovieTagSource(std::string moviePath, MovieTags containerTags);
    std::shared_ptr<const MovieTags> Tags() const;

private:
    const std::string m_moviePath;
    const MovieTags m_containerTags;
    mutable std::once_flag m_once;
    mutable std::shared_ptr<const MovieTags> m_tags;
};
