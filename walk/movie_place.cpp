// Places in a movie named by frame or by time.
#include "walk/movie_place.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

#include "walk/frame_clock.h"

namespace {

bool AllDigits(const std::string& text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

// A number of seconds in plain decimal ("90", "1.5", "0.500"): digits, an optional point and
// digits after it.
std::optional<double> PlainSeconds(const std::string& text) {
    const std::size_t point = text.find('.');
    const std::string whole = text.substr(0, point);
    const std::string fraction = point == std::string::npos ? "" : text.substr(point + 1);
    if (!AllDigits(whole) || (point != std::string::npos && !AllDigits(fraction))) {
        return std::nullopt;
    }
    const double seconds = std::strtod(text.c_str(), nullptr);
    return std::isfinite(seconds) ? std::optional<double>(seconds) : std::nullopt;
}

std::vector<std::string> SplitAtColons(const std::string& text) {
    std::vector<std::string> parts;
    std::size_t from = 0;
    while (true) {
        const std::size_t colon = text.find(':', from);
        parts.push_back(text.substr(from, colon - from));
        if (colon == std::string::npos) {
            return parts;
        }
        from = colon + 1;
    }
}

}  // namespace

std::optional<MoviePlace> ParseMoviePlace(const std::string& text) {
    if (AllDigits(text)) {
        int frame = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), frame);
        if (error != std::errc() || end != text.data() + text.size()) {
            return std::nullopt;
        }
        return MoviePlace{MoviePlace::Kind::Frame, frame, 0.0};
    }
    if (!text.empty() && text.back() == 's') {
        const std::optional<double> seconds = PlainSeconds(text.substr(0, text.size() - 1));
        if (!seconds) {
            return std::nullopt;
        }
        return MoviePlace{MoviePlace::Kind::Time, 0, *seconds};
    }
    const std::vector<std::string> parts = SplitAtColons(text);
    if (parts.size() < 2 || parts.size() > 3) {
        return std::nullopt;
    }
    const std::optional<double> seconds = PlainSeconds(parts.back());
    if (!seconds || *seconds >= 60.0) {
        return std::nullopt;
    }
    double total = *seconds;
    double unit = 60.0;
    for (std::size_t i = parts.size() - 1; i-- > 0;) {
        // Minutes below an hour stay below 60; the first part may be as large as it likes.
        if (!AllDigits(parts[i]) || parts[i].size() > 9 || (i > 0 && std::stoi(parts[i]) >= 60)) {
            return std::nullopt;
        }
        total += std::stod(parts[i]) * unit;
        unit *= 60.0;
    }
    return MoviePlace{MoviePlace::Kind::Time, 0, total};
}

std::optional<int> FrameOfPlace(const FrameTimes& times, const MoviePlace& place) {
    const int count = times.Count();
    if (place.kind == MoviePlace::Kind::Frame) {
        return place.frame < count ? std::optional<int>(place.frame) : std::nullopt;
    }
    if (count == 0) {
        return std::nullopt;
    }
    const double last = times.seconds.back();
    const double gap = count > 1 ? last - times.seconds[static_cast<std::size_t>(count - 2)] : 0.0;
    // The last frame stays on screen for as long as the one before it did.
    if (place.seconds > last + 1e-6 && place.seconds >= last + gap - 1e-6) {
        return std::nullopt;
    }
    return std::max(0, FrameAt(times, place.seconds));
}
