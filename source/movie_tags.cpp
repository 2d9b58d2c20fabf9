// Reading a movie's creation time, place and camera from its tags.
#include "source/movie_tags.h"

#include <cctype>
#include <charconv>
#include <cmath>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
}

namespace {

// Days from 1970-01-01 to the date (proleptic Gregorian).
long long DaysFromCivil(long long year, unsigned month, unsigned day) {
    year -= month <= 2 ? 1 : 0;
    const long long era = (year >= 0 ? year : year - 399) / 400;
    const unsigned yearOfEra = static_cast<unsigned>(year - era * 400);
    const unsigned dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + static_cast<long long>(dayOfEra) - 719468;
}

bool DaysInMonthAllow(int year, int month, int day) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return day >= 1 && day <= kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

// `count` digits at `at` as a number, moving `at` past them.
std::optional<int> Digits(std::string_view text, std::size_t& at, int count) {
    if (at + static_cast<std::size_t>(count) > text.size()) {
        return std::nullopt;
    }
    int value = 0;
    for (int i = 0; i < count; ++i) {
        const char c = text[at + static_cast<std::size_t>(i)];
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
    }
    at += static_cast<std::size_t>(count);
    return value;
}

bool Take(std::string_view text, std::size_t& at, char c) {
    if (at < text.size() && text[at] == c) {
        ++at;
        return true;
    }
    return false;
}

std::string Lower(std::string text) {
    for (char& c : text) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

// Keys are compared as FFmpeg compares them, whatever their case (Matroska's are capitals).
const std::string* Find(const std::map<std::string, std::string>& entries, const char* key) {
    const auto found = entries.find(Lower(key));
    return found == entries.end() || found->second.empty() ? nullptr : &found->second;
}

// The first of `keys` found in the container's entries, then in the stream's.
const std::string* FirstOf(const std::map<std::string, std::string>& container,
                           const std::map<std::string, std::string>& stream,
                           std::initializer_list<const char*> keys) {
    for (const auto* entries : {&container, &stream}) {
        for (const char* key : keys) {
            if (const std::string* value = Find(*entries, key)) {
                return value;
            }
        }
    }
    return nullptr;
}

// The text without white space around it, at most 255 bytes, as EXIF's short texts are kept.
std::string Trimmed(const std::string& text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && static_cast<unsigned char>(text[begin]) <= ' ') {
        ++begin;
    }
    while (end > begin && static_cast<unsigned char>(text[end - 1]) <= ' ') {
        --end;
    }
    return text.substr(begin, std::min<std::size_t>(end - begin, 255));
}

}  // namespace

std::optional<MomentTaken> ParseTagTime(std::string_view text) {
    std::size_t at = 0;
    const auto year = Digits(text, at, 4);
    if (!year || !Take(text, at, '-')) {
        return std::nullopt;
    }
    const auto month = Digits(text, at, 2);
    if (!month || !Take(text, at, '-')) {
        return std::nullopt;
    }
    const auto day = Digits(text, at, 2);
    if (!day || !(Take(text, at, 'T') || Take(text, at, ' '))) {
        return std::nullopt;
    }
    const auto hour = Digits(text, at, 2);
    if (!hour || !Take(text, at, ':')) {
        return std::nullopt;
    }
    const auto minute = Digits(text, at, 2);
    if (!minute || !Take(text, at, ':')) {
        return std::nullopt;
    }
    const auto second = Digits(text, at, 2);
    if (!second || *month < 1 || *month > 12 || !DaysInMonthAllow(*year, *month, *day) ||
        *hour > 23 || *minute > 59 || *second > 60) {
        return std::nullopt;
    }
    // Fractions beyond the millisecond are rounded into it.
    double fraction = 0.0;
    if (Take(text, at, '.')) {
        double scale = 0.1;
        const std::size_t first = at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
            fraction += (text[at] - '0') * scale;
            scale /= 10.0;
            ++at;
        }
        if (at == first) {
            return std::nullopt;
        }
    }
    MomentTaken moment;
    int offset = 0;
    if (Take(text, at, 'Z')) {
        moment.offsetMinutes = 0;
    } else if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        const int sign = text[at] == '-' ? -1 : 1;
        ++at;
        const auto offsetHours = Digits(text, at, 2);
        Take(text, at, ':');
        const auto offsetMinutes = Digits(text, at, 2);
        if (!offsetHours || !offsetMinutes || *offsetHours > 14 || *offsetMinutes > 59) {
            return std::nullopt;
        }
        offset = sign * (*offsetHours * 60 + *offsetMinutes);
        moment.offsetMinutes = offset;
    }
    if (at != text.size()) {
        return std::nullopt;
    }
    const long long localSeconds =
        DaysFromCivil(*year, static_cast<unsigned>(*month), static_cast<unsigned>(*day)) * 86400 +
        *hour * 3600LL + *minute * 60LL + *second;
    moment.utcMilliseconds = (localSeconds - offset * 60LL) * 1000 + std::llround(fraction * 1000);
    return moment;
}

std::optional<GeoPosition> ParseIso6709(std::string_view text) {
    // Up to three signed numbers one after the other, then perhaps a CRS or '/'.
    double values[3] = {0, 0, 0};
    int count = 0;
    std::size_t at = 0;
    while (count < 3 && at < text.size() && (text[at] == '+' || text[at] == '-')) {
        const bool negative = text[at] == '-';
        ++at;
        std::size_t end = at;
        while (end < text.size() && ((text[end] >= '0' && text[end] <= '9') || text[end] == '.')) {
            ++end;
        }
        double value = 0.0;
        const auto [stop, error] = std::from_chars(text.data() + at, text.data() + end, value);
        if (error != std::errc() || stop != text.data() + end || !std::isfinite(value)) {
            return std::nullopt;
        }
        values[count++] = negative ? -value : value;
        at = end;
    }
    if (count < 2 || std::abs(values[0]) > 90.0 || std::abs(values[1]) > 180.0) {
        return std::nullopt;
    }
    if (at < text.size() && text[at] != '/' && text[at] != 'C') {
        return std::nullopt;
    }
    GeoPosition position{values[0], values[1], std::nullopt};
    if (count == 3) {
        position.altitude = values[2];
    }
    return position;
}

MovieTags TagsFromEntries(const std::map<std::string, std::string>& container,
                          const std::map<std::string, std::string>& stream) {
    MovieTags tags;
    // The QuickTime date tells the zone the phone was in; `creation_time` is UTC.
    for (const char* key : {"com.apple.quicktime.creationdate", "creation_time"}) {
        if (const std::string* value = FirstOf(container, stream, {key})) {
            if ((tags.created = ParseTagTime(*value))) {
                break;
            }
        }
    }
    for (const char* key : {"com.apple.quicktime.location.ISO6709", "location"}) {
        if (const std::string* value = FirstOf(container, stream, {key})) {
            if ((tags.place = ParseIso6709(*value))) {
                break;
            }
        }
    }
    if (const std::string* make = FirstOf(
            container, stream, {"com.apple.quicktime.make", "make", "com.android.manufacturer"})) {
        tags.make = Trimmed(*make);
    }
    if (const std::string* model = FirstOf(
            container, stream, {"com.apple.quicktime.model", "model", "com.android.model"})) {
        tags.model = Trimmed(*model);
    }
    return tags;
}

namespace {

std::map<std::string, std::string> EntriesOf(const AVDictionary* dictionary) {
    std::map<std::string, std::string> entries;
    const AVDictionaryEntry* entry = nullptr;
    while ((entry = av_dict_get(dictionary, "", entry, AV_DICT_IGNORE_SUFFIX)) != nullptr) {
        entries.emplace(Lower(entry->key), entry->value);
    }
    return entries;
}

}  // namespace

MovieTags ReadContainerTags(const AVFormatContext* format, int stream) {
    if (format == nullptr) {
        return {};
    }
    const bool hasStream = stream >= 0 && static_cast<unsigned>(stream) < format->nb_streams;
    return TagsFromEntries(EntriesOf(format->metadata),
                           hasStream ? EntriesOf(format->streams[stream]->metadata)
                                     : std::map<std::string, std::string>{});
}

MovieTagSource::MovieTagSource(std::string moviePath, MovieTags containerTags)
    : m_moviePath(std::move(moviePath)), m_containerTags(std::move(containerTags)) {}

std::shared_ptr<const MovieTags> MovieTagSource::Tags() const {
    std::call_once(m_once, [this] {
        auto tags = std::make_shared<MovieTags>(m_containerTags);
        tags->track = ReadDroneTrackBeside(m_moviePath);
        m_tags = std::move(tags);
    });
    return m_tags;
}
