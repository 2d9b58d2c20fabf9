// Checks and conversions of the batch export's options.
#include "batch/batch_options.h"

#include <QCoreApplication>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <thread>

#include "platform/usable_cores.h"
#include "walk/interval_units.h"

int DefaultJobCount() {
    return std::max(1, platform::UsableCores() / 2);
}

std::optional<int> ParseWholeNumber(const std::string& text, int minimum) {
    if (text.empty() ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < minimum) {
        return std::nullopt;
    }
    return value;
}

std::optional<double> ParsePositiveSeconds(const std::string& text) {
    if (text.empty() || text.find_first_not_of("0123456789.eE+-") != std::string::npos) {
        return std::nullopt;
    }
    // from_chars reads C notation whatever the locale says about decimal points.
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value) ||
        value <= 0.0) {
        return std::nullopt;
    }
    return value;
}

std::optional<FramePick> ParsePick(const std::string& text) {
    const std::size_t equals = text.find('=');
    const std::string mode = text.substr(0, equals);
    const std::optional<std::string> value =
        equals == std::string::npos ? std::nullopt : std::optional(text.substr(equals + 1));
    FramePick pick;
    if (mode == "sharpest" && !value) {
        pick.mode = FramePick::Mode::Sharpest;
        return pick;
    }
    if (mode == "shots") {
        pick.mode = FramePick::Mode::Shots;
        if (value) {
            double threshold = 0.0;
            const auto [end, error] =
                std::from_chars(value->data(), value->data() + value->size(), threshold);
            if (value->empty() || error != std::errc() || end != value->data() + value->size() ||
                !(threshold >= 0.0 && threshold <= 1.0)) {
                return std::nullopt;
            }
            pick.shotThreshold = threshold;
        }
        return pick;
    }
    if (mode == "distinct") {
        pick.mode = FramePick::Mode::Distinct;
        if (value) {
            const std::optional<int> distance = ParseWholeNumber(*value, 0);
            if (!distance || *distance > 64) {
                return std::nullopt;
            }
            pick.distinctDistance = *distance;
        }
        return pick;
    }
    return std::nullopt;
}

std::optional<std::string> ParseImageFormat(const std::string& text) {
    const std::optional<ImageFormat> format = FormatOfExtension(text);
    if (format && CanWriteFormat(*format)) {
        return ExtensionOf(*format);  // "tiff" names "tif"
    }
    return std::nullopt;
}

std::optional<ImageSize> ParseFitWithin(const std::string& text) {
    const std::size_t cross = text.find_first_of("xX");
    if (cross == std::string::npos) {
        return std::nullopt;
    }
    const std::optional<int> width = ParseWholeNumber(text.substr(0, cross), 1);
    const std::optional<int> height = ParseWholeNumber(text.substr(cross + 1), 1);
    if (!width || !height || *width > kMaxImageSide || *height > kMaxImageSide) {
        return std::nullopt;
    }
    return ImageSize{ImageSize::Mode::FitWithin, *width, *height};
}

std::string CheckBatchOptions(const BatchOptions& options) {
    const auto words = [](const char* japanese) {
        return QCoreApplication::translate("batch", japanese).toStdString();
    };
    if (options.movies.empty()) {
        return words(QT_TRANSLATE_NOOP("batch", "書き出す動画ファイルを指定してください"));
    }
    if (options.everyFrames && options.everySeconds) {
        return words(
            QT_TRANSLATE_NOOP("batch", "--every と --every-seconds は一緒に指定できません"));
    }
    if (options.fromFrame && options.toFrame && *options.fromFrame > *options.toFrame) {
        return QCoreApplication::translate(
                   "batch", "--from のフレーム (%1) が --to のフレーム (%2) より後ろです")
            .arg(*options.fromFrame)
            .arg(*options.toFrame)
            .toStdString();
    }
    if (options.fromSeconds && options.toSeconds && *options.fromSeconds > *options.toSeconds) {
        return words(QT_TRANSLATE_NOOP("batch", "--from の時刻が --to の時刻より後ろです"));
    }
    const int listings =
        (options.count ? 1 : 0) + (options.at.empty() ? 0 : 1) + (options.keyframes ? 1 : 0);
    if (listings > 1 || (listings == 1 && (options.everyFrames || options.everySeconds ||
                                           options.pick.LooksAtFrames()))) {
        return words(
            QT_TRANSLATE_NOOP("batch",
                              "--count、--at (--at-file)、--keyframes は互いにも、--every、"
                              "--every-seconds、--pick とも一緒に指定できません"));
    }
    if (options.fastMode && options.pick.LooksAtFrames()) {
        return words(QT_TRANSLATE_NOOP(
            "batch",
            "--pick は書き出さないフレームも見て選ぶため、--fast とは一緒に指定できません"));
    }
    if (options.jobs < 1) {
        return words(QT_TRANSLATE_NOOP("batch", "--jobs には 1 以上の整数を指定してください"));
    }
    return "";
}

bool ListsFrames(const BatchOptions& options) {
    return options.count || !options.at.empty() || options.keyframes;
}

int StepForMovie(const BatchOptions& options, double fps) {
    const int step = options.everySeconds ? IntervalInFrames(*options.everySeconds, true, fps)
                                          : options.everyFrames.value_or(kDefaultIntervalFrames);
    return std::max(1, step);
}

std::shared_ptr<const ClockInterval> ClockForMovie(const BatchOptions& options,
                                                   std::shared_ptr<const FrameTimes> times) {
    return options.everySeconds ? ClockFor(std::move(times), *options.everySeconds) : nullptr;
}
