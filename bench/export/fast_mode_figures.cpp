// Fast mode against normal mode and plain decoding, and the keyframe-interval movies.
#include "bench/export/fast_mode_figures.h"

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "bench/export/bench_report.h"
#include "bench/export/needed_work.h"
#include "bench/export/timed_walk.h"
#include "bench/process_tools.h"
#include "platform/usable_cores.h"

namespace bench {
namespace {

// Makes test movies with ffmpeg and prints how long it takes to go through them in fast mode, in
// normal mode and by decoding alone. PrintFastModeFigures gets each movie from MakeGopMovie, then
// times the frame table, the plain decoding and the walks at several intervals. Each measurement
// opens a MovieCapture of its own, so nothing read by one is left for the next. The rate below
// must stay equal to the rate=30 in the ffmpeg options, because frame counts are turned into
// minutes with it.
constexpr double kFps = 30.0;

// Kept frames are taken, as a run hands a frame on to be written, and let go; nothing is
// encoded, which costs the same in both modes.
class DropTarget final : public WalkTarget {
public:
    EmptyFrame OnEmptyFrame() const override { return EmptyFrame::Skip; }
    std::optional<platform::WriteFailure> Keep(cv::Mat&& frame, int) override {
        frame.release();
        return std::nullopt;
    }
};

// Each run on a freshly opened capture with its frame table complete.
TimedWalk Walk(const std::string& movie, int frames, int step, bool fast, int first = 0) {
    MovieCapture capture;
    capture.Open(movie);
    WaitForFrameTable(capture);
    DropTarget target;
    return TimeWalk(capture, target, frames, step, fast, first);
}

// The needed work's walks start here, so that the frames kept are not the keyframes themselves
// (the movies' keyframes lie every 30 or 250 frames exactly).
constexpr int kNeededFrom = 13;

// The clock starts after the frame table is complete, so neither opening nor scanning is counted.
// The loop has no body because grabbing is the whole work; only the Ended outcome stops it.
double DecodeOnlySeconds(const std::string& movie) {
    MovieCapture capture;
    capture.Open(movie);
    WaitForFrameTable(capture);
    const Clock::time_point start = Clock::now();
    while (capture.Grab() != ReadOutcome::Ended) {
    }
    return SecondsSince(start);
}

// Unlike the other timings, this one includes opening the movie. The result is scaled to a minute
// of film: 900 frames are half a minute at 30 fps, so a scan of 50 ms gives 100.
double FrameTableMsPerMinute(const std::string& movie, int frames) {
    const Clock::time_point start = Clock::now();
    MovieCapture capture;
    capture.Open(movie);
    WaitForFrameTable(capture);
    return SecondsSince(start) * 1000.0 / (frames / kFps / 60.0);
}

// Hands back the whole walk, so the kept count and the work figures belong to the same run as the
// seconds. A tie keeps `a`.
TimedWalk Faster(const TimedWalk& a, const TimedWalk& b) {
    return b.seconds < a.seconds ? b : a;
}

}  // namespace

std::filesystem::path MakeGopMovie(const std::filesystem::path& folder, int keyframeInterval,
                                   int frames) {
    const std::string gop = std::to_string(keyframeInterval);
    const std::filesystem::path movie =
        folder / ("gop" + gop + "_" + std::to_string(frames) + ".mp4");
    // A movie found under its final name is taken as complete. That holds because ffmpeg writes to
    // the partial name and the rename comes only after it has succeeded, so an interrupted run
    // cannot leave half a movie here.
    if (std::filesystem::exists(movie)) {
        return movie;
    }
    const std::filesystem::path partial = folder / ("gop" + gop + ".partial.mp4");
    std::vector<std::string> command = {"ffmpeg"};
    // The string is split at whitespace below, so no option in it may contain a space. With
    // -sc_threshold 0 the encoder adds no keyframes at scene cuts, which would break the even
    // spacing.
    std::istringstream fixedOptions(
        "-nostdin -hide_banner -loglevel error -y -f lavfi -i testsrc2=size=1920x1080:rate=30 "
        "-c:v libx264 -preset veryfast -pix_fmt yuv420p -sc_threshold 0");
    for (std::string option; fixedOptions >> option;) {
        command.push_back(option);
    }
    // Equal -g and -keyint_min pin the keyframe distance to one value. The path is added as an
    // argument of its own, after the split, so a folder name with spaces stays whole.
    command.insert(command.end(), {"-frames:v", std::to_string(frames), "-g", gop, "-keyint_min",
                                   gop, partial.string()});
    if (!RunProgram(command)) {
        return {};
    }
    std::filesystem::rename(partial, movie);
    return movie;
}

bool PrintFastModeFigures(const std::filesystem::path& folder, int frames, int runs) {
    for (const int keyframeInterval : {250, 30}) {
        const std::filesystem::path moviePath = MakeGopMovie(folder, keyframeInterval, frames);
        if (moviePath.empty()) {
            std::fprintf(stderr, "ffmpeg could not make the keyframe-%d movie\n", keyframeInterval);
            return false;
        }
        const std::string movie = moviePath.string();
        const std::string name = "gop" + std::to_string(keyframeInterval);
        Print(name + "_frame_table_ms_per_minute", FrameTableMsPerMinute(movie, frames));
        double decodeOnly = DecodeOnlySeconds(movie);
        for (int i = 1; i < runs; ++i) {
            decodeOnly = std::min(decodeOnly, DecodeOnlySeconds(movie));
        }
        Print(name + "_decode_only_s", decodeOnly);
        for (const int step : {1, 3, 10, 60, 300}) {
            const std::string at = name + "_i" + std::to_string(step);
            // The two modes take turns, so that a slow spell of the machine hits both.
            TimedWalk normal = Walk(movie, frames, step, false);
            TimedWalk fast = Walk(movie, frames, step, true);
            for (int i = 1; i < runs; ++i) {
                normal = Faster(normal, Walk(movie, frames, step, false));
                fast = Faster(fast, Walk(movie, frames, step, true));
            }
            Print(at + "_normal_s", normal.seconds);
            Print(at + "_fast_s", fast.seconds);
            Print(at + "_fast_over_normal", fast.seconds / normal.seconds);
            Print(at + "_fast_over_decode_only", fast.seconds / decodeOnly);
            Print(at + "_fast_frames_decoded", fast.work.decoded);
            Print(at + "_fast_jumps", fast.work.jumps);
            Print(at + "_fast_cpu_s", fast.cpuSeconds);
            Print(at + "_normal_cpu_s", normal.cpuSeconds);
            if (step >= 10) {
                // What the frames kept cannot do without, on one core and spread over them all,
                // against fast mode's processor time and its time.
                TimedWalk from = Walk(movie, frames, step, true, kNeededFrom);
                for (int i = 1; i < runs; ++i) {
                    from = Faster(from, Walk(movie, frames, step, true, kNeededFrom));
                }
                std::vector<int> kept;
                for (int i = kNeededFrom; i < frames; i += step) {
                    kept.push_back(i);
                }
                const NeededWork needed = DecodeNeededFrames(moviePath, kept);
                const int cores = platform::UsableCores();
                Print(at + "_needed_frames", needed.frames);
                Print(at + "_needed_work_cpu_s", needed.cpuSeconds);
                Print(at + "_needed_fast_cpu_s", from.cpuSeconds);
                Print(at + "_needed_fast_s", from.seconds);
                Print(at + "_fast_over_needed_work", from.cpuSeconds / needed.cpuSeconds);
                Print(at + "_fast_wall_over_needed_per_core",
                      from.seconds / (needed.cpuSeconds / cores));
            }
            if (fast.kept != normal.kept) {
                std::printf("%s_kept_mismatch %d %d\n", at.c_str(), fast.kept, normal.kept);
            }
        }
    }
    return true;
}

}  // namespace bench
