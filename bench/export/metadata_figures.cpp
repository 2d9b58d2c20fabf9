// The metadata section: per image, AddStillTags against the encoding it follows; per run, every
// frame of 300 of a 1080p movie with a creation time, a place and a drone's telemetry written
// with the metadata and without, taking turns (each first in every other turn), the best of each.
#include "bench/export/metadata_figures.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <map>

#include <opencv2/core.hpp>

#include "bench/export/bench_report.h"
#include "bench/export/fast_mode_figures.h"
#include "bench/export/timed_walk.h"
#include "bench/process_tools.h"
#include "images/image_files.h"
#include "images/image_target.h"
#include "source/movie_capture.h"

namespace bench {
namespace {

constexpr int kFrames = 300;

// The gop-30 movie remuxed with the tags a drone writes, and its telemetry beside it.
std::filesystem::path MakeTaggedMovie(const std::filesystem::path& folder) {
    const std::filesystem::path movie = folder / "tagged_300.mov";
    if (!std::filesystem::exists(movie)) {
        const std::filesystem::path plain = MakeGopMovie(folder, 30, kFrames);
        if (plain.empty() ||
            !RunProgram({"ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-i", plain.string(),
                         "-c", "copy", "-metadata", "creation_time=2024-05-01T10:34:56Z",
                         "-metadata", "location=+48.8577+002.2950+035.000/", "-metadata",
                         "make=DJI", "-metadata", "model=FC3170", movie.string()})) {
            return {};
        }
    }
    std::ofstream srt(folder / "tagged_300.SRT");
    for (int i = 0; i <= kFrames / 3; ++i) {
        const int ms = i * 100;
        char cue[256];
        std::snprintf(cue, sizeof cue,
                      "%d\n00:00:%02d,%03d --> 00:00:%02d,%03d\n[latitude: %.6f] [longitude: "
                      "%.6f] [rel_alt: 1.0 abs_alt: %.3f]\n\n",
                      i + 1, ms / 1000, ms % 1000, (ms + 100) / 1000, (ms + 100) % 1000,
                      22.5 + i * 1e-5, 113.9 + i * 1e-5, 100.0 + i * 0.1);
        srt << cue;
    }
    return movie;
}

double ProcessCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + now.tv_nsec * 1e-9;
}

// Milliseconds per call of `work`, the best of `runs` rounds of `calls`.
template <typename Work>
double BestMilliseconds(int runs, int calls, Work work) {
    double best = 1e30;
    for (int run = 0; run < runs; ++run) {
        const Clock::time_point start = Clock::now();
        for (int i = 0; i < calls; ++i) {
            work();
        }
        best = std::min(best, SecondsSince(start) * 1000.0 / calls);
    }
    return best;
}

}  // namespace

bool PrintMetadataFigures(const std::filesystem::path& folder, int runs) {
    const std::filesystem::path movie = MakeTaggedMovie(folder);
    if (movie.empty()) {
        std::fprintf(stderr, "ffmpeg could not make the tagged movie\n");
        return false;
    }
    MovieCapture capture;
    if (capture.Open(movie.string()) != OpenProblem::None) {
        std::fprintf(stderr, "the tagged movie does not open\n");
        return false;
    }
    WaitForFrameTable(capture);
    const std::shared_ptr<const MovieTags> tags = capture.Tags();
    cv::Mat frame;
    capture.SeekFrame(150);
    if (capture.Read(frame) != ReadOutcome::Frame) {
        return false;
    }
    const StillTags still = TagsOfFrame(*tags, 5.0, MetadataChoice::All);

    std::map<std::string, double> tagMilliseconds;
    for (const char* extension : {"jpg", "png"}) {
        const std::string path = (folder / (std::string("one.") + extension)).string();
        const EncodedImage encoded = EncodeImage(path, frame);
        const auto* bytes = std::get_if<std::vector<uchar>>(&encoded);
        if (bytes == nullptr) {
            return false;
        }
        const double encodeMs = BestMilliseconds(runs, 5, [&] { EncodeImage(path, frame); });
        const double tagMs = BestMilliseconds(runs, 50, [&] {
            std::vector<uchar> copy = *bytes;
            AddStillTags(path, copy, still);
        });
        const double copyMs = BestMilliseconds(runs, 50, [&] { std::vector<uchar> copy = *bytes; });
        const std::string name = std::string("metadata_") + extension;
        Print(name + "_encode_ms", encodeMs);
        tagMilliseconds[extension] = std::max(0.0, tagMs - copyMs);
        Print(name + "_add_tags_ms", tagMilliseconds[extension]);
        Print(name + "_add_tags_over_encode_percent",
              100.0 * std::max(0.0, tagMs - copyMs) / encodeMs);
    }

    // Every frame of the range written, the two kinds of run taking turns.
    for (const char* extension : {"jpg", "png"}) {
        double seconds[2] = {1e30, 1e30};
        double cpuSeconds = 1e30;  // of the runs without tags
        for (int run = 0; run < runs; ++run) {
            // Each kind first in every other turn, so that neither gains by its place.
            const MetadataChoice first = run % 2 == 0 ? MetadataChoice::None : MetadataChoice::All;
            const MetadataChoice second =
                first == MetadataChoice::None ? MetadataChoice::All : MetadataChoice::None;
            for (const MetadataChoice choice : {first, second}) {
                const std::filesystem::path out = folder / "metadata_run";
                std::filesystem::remove_all(out);
                std::filesystem::create_directories(out);
                ImageEncoding encoding;
                encoding.metadata = choice;
                ImageNames names(out.string() + "/", "tagged", extension, NamePattern{},
                                 capture.TimesOrStated());
                names.TagBy(tags, choice);
                ImageFileTarget target(std::move(names), ImageWriterPool::OnePerCore(), encoding);
                const double cpuBefore = ProcessCpuSeconds();
                const TimedWalk walk = TimeWalk(capture, target, kFrames, 1, false);
                target.WaitForWriters();
                if (choice == MetadataChoice::None) {
                    cpuSeconds = std::min(cpuSeconds, ProcessCpuSeconds() - cpuBefore);
                }
                double& best = seconds[choice == MetadataChoice::All ? 1 : 0];
                best = std::min(best, walk.seconds);
                std::filesystem::remove_all(out);
            }
        }
        const std::string name = std::string("metadata_step1_") + extension;
        Print(name + "_none_fps", kFrames / seconds[0]);
        Print(name + "_all_fps", kFrames / seconds[1]);
        Print(name + "_overhead_percent", 100.0 * (seconds[1] / seconds[0] - 1.0));
        // The tags' cost against the processor time the whole run takes without them: steadier
        // on a busy machine than the two runs' times.
        Print(name + "_tags_over_run_cpu_percent",
              100.0 * tagMilliseconds[extension] * kFrames / (cpuSeconds * 1000.0));
    }
    return true;
}

}  // namespace bench
