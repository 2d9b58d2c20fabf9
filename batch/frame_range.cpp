// Fitting the requested frames to a movie and handing them to the walk.
#include "batch/frame_range.h"

#include <QCoreApplication>
#include <algorithm>
#include <iterator>

#include "walk/listed_frames.h"

namespace {

QString PlaceText(const MoviePlace& place) {
    if (place.kind == MoviePlace::Kind::Frame) {
        return QString::number(place.frame);
    }
    return QString::number(place.seconds, 'f', 3) + QLatin1Char('s');
}

}  // namespace

std::optional<FrameSpan> SpanOfMovie(std::optional<int> from, std::optional<int> to,
                                     int frameCount) {
    const int lastFrame = frameCount - 1;
    FrameSpan span{from.value_or(0), std::min(to.value_or(lastFrame), lastFrame)};
    if (lastFrame < 0 || span.first > span.last) {
        return std::nullopt;
    }
    return span;
}

WalkRange WalkRangeOf(const FrameSpan& span, int step, std::shared_ptr<const ClockInterval> clock,
                      FramePick pick) {
    // The walk's end mark is its last frame.
    return WalkRange{span.first, span.last, step, std::move(clock), pick, nullptr};
}

FramesAsked FramesAskedOf(const BatchOptions& options, const FrameTimes& times, int frameCount) {
    FramesAsked asked{options.fromFrame, options.toFrame, {}, {}};
    const double length = times.Count() > 0 ? times.seconds.back() : 0.0;
    if (options.fromSeconds) {
        asked.from = FrameOfPlace(times, {MoviePlace::Kind::Time, 0, *options.fromSeconds});
        if (!asked.from) {
            asked.problem = QCoreApplication::translate(
                                "batch", "--from の時刻 %1 秒は動画の終わり (%2 秒) より後ろです")
                                .arg(*options.fromSeconds, 0, 'f', 3)
                                .arg(length, 0, 'f', 3)
                                .toStdString();
            return asked;
        }
    }
    if (options.toSeconds) {
        // A time past the end takes the range to the last frame, as a frame past it does.
        asked.to = FrameOfPlace(times, {MoviePlace::Kind::Time, 0, *options.toSeconds});
        if (!asked.to) {
            asked.to = frameCount - 1;
        }
    }
    if (!options.at.empty()) {
        PlacedFrames placed = FramesAtPlaces(times, options.at);
        if (placed.pastTheEnd) {
            asked.problem = QCoreApplication::translate(
                                "batch",
                                "--at の %1 は動画の終わりより後ろです (フレーム数 %2、最後の"
                                "フレームは %3 秒)")
                                .arg(PlaceText(*placed.pastTheEnd))
                                .arg(times.Count())
                                .arg(length, 0, 'f', 3)
                                .toStdString();
            return asked;
        }
        asked.placed = std::move(placed.frames);
    }
    return asked;
}

std::shared_ptr<const std::vector<int>> ListedFramesOf(const BatchOptions& options,
                                                       const FrameTimes& times,
                                                       const FrameSpan& span,
                                                       const std::vector<int>& placed) {
    if (options.count) {
        return std::make_shared<const std::vector<int>>(
            FramesEvenlySpread(times, span.first, span.last, *options.count));
    }
    if (options.keyframes) {
        return std::make_shared<const std::vector<int>>(KeyframesOf(times, span.first, span.last));
    }
    if (!options.at.empty()) {
        std::vector<int> within;
        std::copy_if(placed.begin(), placed.end(), std::back_inserter(within),
                     [&](int frame) { return frame >= span.first && frame <= span.last; });
        return std::make_shared<const std::vector<int>>(std::move(within));
    }
    return nullptr;
}
