// The picks by what frames show, and keyframes only. Usage: bench_pick [folder] [runs] [sections]
// (sections: a comma-separated choice of analysis, accuracy and speed; all by default).
//
// Makes a 1920 × 1080 H.264 movie of six shots of 50 frames from ffmpeg's test patterns
// (testsrc2, mandelbrot, life, cellauto, rgbtestsrc, testsrc) with noise on every frame, and
// prints:
// - the tone distance between consecutive frames inside the shots (largest, and the 99th
//   percentile) and at the cuts (smallest), beside the default shot margin;
// - the hash distance between consecutive frames inside the shots (largest) and at the cuts
//   (smallest), beside the default distinct distance;
// - frames per second of plain decoding and of decoding with the analysis every pick makes (the
//   grey copy from the luma plane, the detail, the tones and the hash), and their ratio;
// - `stillpick --export --pick shots --every 1` against
//   `ffmpeg -i MOVIE -vf "select='gt(scene,0.3)'" -fps_mode passthrough -q:v 2 OUT/%06d.jpg`,
//   each the best of `runs` (3), the images each wrote, and the ratio of the times.
// Then the shot detector's precision and recall (`shots_precision`, `shots_recall`, beside
// ffmpeg's `select='gt(scene,0.3)'`: `ffmpeg_scene_precision`, `_recall`) on made footage of ten
// takes of 640 × 360 with motion and noise, joined by hard cuts and fades through black, with
// flashes and a black frame inside takes that are no cuts.
// Then, on two 1080p H.264 movies of 1500 frames with a keyframe every 30 and every 250 frames,
// `stillpick --export` timed to its end, the best of `runs`, taking turns: `--keyframes` against
// normal mode writing the same frames (`--every 30`, `--every 250`: `keyframes_over_normal_gop<k>`)
// and each pick `--pick X --every 30` on the keyframe-30 movie against normal mode
// (`pick_<x>_over_normal`); once on every core (`cores<n>_` names) and once under
// `taskset -c` on two cores beside two busy processes at nice 19 (`busy2_`).
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <sched.h>

#include <opencv2/core.hpp>

#include "bench/process_tools.h"
#include "source/movie_capture.h"
#include "walk/frame_analysis.h"
#include "walk/frame_pick.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kShotFrames = 50;
const char* const kShots[] = {"testsrc2", "mandelbrot", "life=ratio=0.2:mold=10",
                              "cellauto", "rgbtestsrc", "testsrc"};
constexpr int kShotCount = sizeof kShots / sizeof kShots[0];

void Print(const std::string& name, double value) {
    std::printf("%s %.4f\n", name.c_str(), value);
    std::fflush(stdout);
}

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

std::string Quoted(const std::string& text) {
    return "'" + text + "'";
}

bool Run(const std::string& command) {
    return std::system(command.c_str()) == 0;
}

std::filesystem::path MakeMovie(const std::filesystem::path& folder) {
    const std::filesystem::path movie = folder / "shots1080.mp4";
    if (std::filesystem::exists(movie)) {
        return movie;
    }
    std::string command = "ffmpeg -nostdin -hide_banner -loglevel error -y";
    std::string graph;
    for (int i = 0; i < kShotCount; ++i) {
        const std::string source = kShots[i];
        command +=
            " -f lavfi -i " + Quoted(source + (source.find('=') == std::string::npos ? "=" : ":") +
                                     "size=1920x1080:rate=30");
        graph += "[" + std::to_string(i) + ":v]trim=end_frame=" + std::to_string(kShotFrames) +
                 ",setpts=PTS-STARTPTS,format=yuv420p[s" + std::to_string(i) + "];";
    }
    for (int i = 0; i < kShotCount; ++i) {
        graph += "[s" + std::to_string(i) + "]";
    }
    graph += "concat=n=" + std::to_string(kShotCount) + ":v=1:a=0,noise=alls=12:allf=t[v]";
    command += " -filter_complex " + Quoted(graph) +
               " -map '[v]' -c:v libx264 -preset veryfast -crf 20 -g 60 -pix_fmt yuv420p " +
               Quoted((folder / "partial.mp4").string());
    if (!Run(command)) {
        return {};
    }
    std::filesystem::rename(folder / "partial.mp4", movie);
    return movie;
}

// One pass over the movie: with `analyse`, every frame's grey copy is measured as the picks
// measure it; the distances between consecutive frames are collected on the way.
struct Pass {
    double seconds = 0.0;
    int frames = 0;
    std::vector<double> toneWithin, toneAtCut;
    std::vector<int> hashWithin, hashAtCut;
};

Pass Walk(const std::filesystem::path& movie, bool analyse) {
    Pass pass;
    MovieCapture capture;
    if (capture.Open(movie.string()) != OpenProblem::None) {
        return pass;
    }
    capture.WaitForFrameTable(std::chrono::minutes(1));
    const cv::Size size = AnalysisSize(capture.FrameWidth(), capture.FrameHeight());
    cv::Mat grey;
    ToneHistogram lastTones{};
    uint64_t lastHash = 0;
    double detail = 0.0;
    capture.SeekFrame(0);
    const Clock::time_point start = Clock::now();
    for (int index = 0;; ++index) {
        if (capture.Grab() != ReadOutcome::Frame) {
            break;
        }
        ++pass.frames;
        if (!analyse || capture.RetrieveGrabbedGrey(grey, size) != ReadOutcome::Frame) {
            continue;
        }
        detail += Sharpness(grey);
        const ToneHistogram tones = TonesOf(grey);
        const uint64_t hash = PictureHash(grey);
        if (index > 0) {
            const bool cut = index % kShotFrames == 0;
            (cut ? pass.toneAtCut : pass.toneWithin).push_back(ToneDistance(lastTones, tones));
            (cut ? pass.hashAtCut : pass.hashWithin).push_back(HashDistance(lastHash, hash));
        }
        lastTones = tones;
        lastHash = hash;
    }
    pass.seconds = SecondsSince(start);
    // Kept, so that the measure is not left out.
    if (detail < 0.0) {
        std::printf("unreachable\n");
    }
    return pass;
}

template <typename T>
T Quantile(std::vector<T> values, double share) {
    if (values.empty()) {
        return T{};
    }
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(share * static_cast<double>(values.size() - 1))];
}

int FilesIn(const std::filesystem::path& folder) {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        count += entry.is_regular_file() ? 1 : 0;
    }
    return count;
}

// The grey copy's distances on test patterns, the analysis against plain decoding, the shot pick
// against ffmpeg's scene selection.
bool PrintAnalysisFigures(const std::filesystem::path& folder, int runs) {
    const std::filesystem::path movie = MakeMovie(folder);
    if (movie.empty()) {
        std::fprintf(stderr, "ffmpeg could not make the movie\n");
        return false;
    }

    const Pass measured = Walk(movie, true);
    Print("shot_tone_distance_within_max", Quantile(measured.toneWithin, 1.0));
    Print("shot_tone_distance_within_p99", Quantile(measured.toneWithin, 0.99));
    Print("shot_tone_distance_cut_min", Quantile(measured.toneAtCut, 0.0));
    Print("shot_margin_default", kDefaultShotThreshold);
    Print("distinct_hash_distance_within_max", Quantile(measured.hashWithin, 1.0));
    Print("distinct_hash_distance_within_median", Quantile(measured.hashWithin, 0.5));
    Print("distinct_hash_distance_cut_min", Quantile(measured.hashAtCut, 0.0));
    Print("distinct_distance_default", kDefaultDistinctDistance);

    // Taking turns, so that a busy moment of the machine falls on both alike.
    double decoding = 1e300;
    double analysing = 1e300;
    int frames = 0;
    for (int i = 0; i < runs; ++i) {
        const Pass plain = Walk(movie, false);
        const Pass analysed = Walk(movie, true);
        decoding = std::min(decoding, plain.seconds);
        analysing = std::min(analysing, analysed.seconds);
        frames = plain.frames;
    }
    Print("pick_frames", frames);
    Print("pick_decode_fps", frames / decoding);
    Print("pick_analysis_fps", frames / analysing);
    Print("pick_analysis_over_decode", analysing / decoding);

    const std::filesystem::path ours = folder / "shots_out";
    const std::filesystem::path theirs = folder / "scene_out";
    int oursImages = 0;
    int theirImages = 0;
    // Taking turns here too.
    double shots = 1e300;
    double scene = 1e300;
    for (int i = 0; i < runs; ++i) {
        std::filesystem::remove_all(ours);
        Clock::time_point start = Clock::now();
        Run(std::string(STILLPICK_EXECUTABLE) + " --export --quiet --pick shots --every 1 --out " +
            Quoted(ours.string()) + " " + Quoted(movie.string()));
        shots = std::min(shots, SecondsSince(start));
        oursImages = FilesIn(ours);

        std::filesystem::remove_all(theirs);
        std::filesystem::create_directories(theirs);
        start = Clock::now();
        Run("ffmpeg -nostdin -hide_banner -loglevel error -y -i " + Quoted(movie.string()) +
            " -vf \"select='gt(scene,0.3)'\" -fps_mode passthrough -q:v 2 " +
            Quoted((theirs / "%06d.jpg").string()));
        scene = std::min(scene, SecondsSince(start));
        theirImages = FilesIn(theirs);
    }
    Print("shots_seconds", shots);
    Print("shots_images", oursImages);
    Print("ffmpeg_scene_seconds", scene);
    Print("ffmpeg_scene_images", theirImages);
    Print("shots_over_ffmpeg_scene", shots / scene);

    return true;
}

// Made footage with known cuts: takes of 640 × 360 at 30 frames per second from test patterns
// with noise, joined by a hard cut or a fade through black (ten frames out, five black, ten in),
// some with a white flash or a black frame inside that is no cut.
struct Take {
    const char* source;
    int frames;
    bool fadeIn;  // joined to the take before by a fade through black
    int flash;    // a white frame at this frame of the take (-1: none)
    int dropout;  // a black frame at this frame of the take (-1: none)
};
constexpr Take kTakes[] = {
    {"testsrc2", 70, false, -1, -1},
    {"mandelbrot", 80, false, 30, -1},
    {"life=ratio=0.2:mold=10", 60, true, -1, -1},
    {"cellauto", 75, false, -1, 40},
    {"smptehdbars", 60, false, -1, -1},
    {"testsrc", 70, true, -1, -1},
    {"rgbtestsrc", 50, false, -1, -1},
    {"gradients=speed=0.05", 90, false, 20, -1},
    {"mandelbrot", 64, true, -1, -1},
    {"testsrc2", 70, false, 35, -1},
};
constexpr int kFadeFrames = 10;
constexpr int kBlackFrames = 5;

struct Footage {
    std::filesystem::path path;
    std::vector<int> cuts;    // the first frame of each take after the first
    std::vector<bool> fades;  // whether that take comes in from black
};

Footage MakeFootage(const std::filesystem::path& folder) {
    Footage footage;
    footage.path = folder / "takes360.mp4";
    std::string command = "ffmpeg -nostdin -hide_banner -loglevel error -y";
    std::string graph;
    std::string joined;
    int frame = 0;
    int parts = 0;
    const int count = static_cast<int>(sizeof kTakes / sizeof kTakes[0]);
    for (int i = 0; i < count; ++i) {
        const Take& take = kTakes[i];
        const std::string source = take.source;
        command +=
            " -f lavfi -i " + Quoted(source + (source.find('=') == std::string::npos ? "=" : ":") +
                                     "size=640x360:rate=30");
        const bool fadeOut = i + 1 < count && kTakes[i + 1].fadeIn;
        std::string chain = "[" + std::to_string(i) +
                            ":v]trim=end_frame=" + std::to_string(take.frames) +
                            ",setpts=PTS-STARTPTS,format=yuv420p";
        if (take.flash >= 0) {
            chain += ",drawbox=c=white:t=fill:enable=eq(n\\," + std::to_string(take.flash) + ")";
        }
        if (take.dropout >= 0) {
            chain += ",drawbox=c=black:t=fill:enable=eq(n\\," + std::to_string(take.dropout) + ")";
        }
        chain += ",noise=alls=10:allf=t";
        if (take.fadeIn) {
            chain += ",fade=t=in:s=0:n=" + std::to_string(kFadeFrames);
        }
        if (fadeOut) {
            chain += ",fade=t=out:s=" + std::to_string(take.frames - kFadeFrames) +
                     ":n=" + std::to_string(kFadeFrames);
        }
        if (i > 0) {
            footage.cuts.push_back(frame);
            footage.fades.push_back(take.fadeIn);
        }
        graph += chain + "[p" + std::to_string(parts) + "];";
        joined += "[p" + std::to_string(parts++) + "]";
        frame += take.frames;
        if (fadeOut) {
            graph += "color=c=black:size=640x360:rate=30,trim=end_frame=" +
                     std::to_string(kBlackFrames) + ",format=yuv420p[p" + std::to_string(parts) +
                     "];";
            joined += "[p" + std::to_string(parts++) + "]";
            frame += kBlackFrames;
        }
    }
    graph += joined + "concat=n=" + std::to_string(parts) + ":v=1:a=0[v]";
    if (!std::filesystem::exists(footage.path)) {
        command += " -filter_complex " + Quoted(graph) +
                   " -map '[v]' -c:v libx264 -preset veryfast -crf 20 -g 60 -pix_fmt yuv420p " +
                   Quoted((folder / "partial360.mp4").string());
        if (!Run(command)) {
            return {};
        }
        std::filesystem::rename(folder / "partial360.mp4", footage.path);
    }
    return footage;
}

// Of the frames found (the first frame left out), how many are cuts, and of the cuts how many
// were found: a hard cut at its frame (or the next), a fade within its first ten frames.
void PrintAccuracy(const std::string& name, const Footage& footage, std::vector<int> found) {
    found.erase(std::remove(found.begin(), found.end(), 0), found.end());
    int hits = 0;
    int falseFinds = 0;
    std::vector<bool> matched(footage.cuts.size(), false);
    for (const int frame : found) {
        bool hit = false;
        for (std::size_t i = 0; i < footage.cuts.size() && !hit; ++i) {
            const int cut = footage.cuts[i];
            const int reach = footage.fades[i] ? kFadeFrames : 1;
            if (!matched[i] && frame >= cut && frame <= cut + reach) {
                matched[i] = true;
                hit = true;
            }
        }
        hits += hit ? 1 : 0;
        falseFinds += hit ? 0 : 1;
    }
    Print(name + "_found", static_cast<double>(found.size()));
    Print(name + "_false", falseFinds);
    Print(name + "_precision", found.empty() ? 0.0 : static_cast<double>(hits) / found.size());
    Print(name + "_recall", static_cast<double>(hits) / static_cast<double>(footage.cuts.size()));
}

bool PrintShotAccuracy(const std::filesystem::path& folder) {
    const Footage footage = MakeFootage(folder);
    if (footage.path.empty()) {
        std::fprintf(stderr, "ffmpeg could not make the footage\n");
        return false;
    }
    Print("footage_cuts", static_cast<double>(footage.cuts.size()));
    const std::filesystem::path out = folder / "takes_shots";
    std::filesystem::remove_all(out);
    if (!Run(std::string(STILLPICK_EXECUTABLE) +
             " --export --quiet --pick shots --every 1 --name '{frame}' --out " +
             Quoted(out.string()) + " " + Quoted(footage.path.string()))) {
        return false;
    }
    std::vector<int> found;
    for (const auto& entry : std::filesystem::directory_iterator(out)) {
        found.push_back(std::atoi(entry.path().stem().c_str()));
    }
    std::sort(found.begin(), found.end());
    PrintAccuracy("shots", footage, found);
    // ffmpeg's scene score, the frames told by their times.
    const std::string list = (folder / "scene_times.txt").string();
    Run("ffmpeg -nostdin -hide_banner -loglevel info -i " + Quoted(footage.path.string()) +
        " -vf \"select='gt(scene,0.3)',showinfo\" -f null - 2>&1 | grep -o 'pts_time:[0-9.]*' > " +
        Quoted(list));
    std::vector<int> scene;
    FILE* file = std::fopen(list.c_str(), "r");
    double seconds = 0.0;
    while (file != nullptr && std::fscanf(file, "pts_time:%lf\n", &seconds) == 1) {
        scene.push_back(static_cast<int>(std::lround(seconds * 30.0)));
    }
    if (file != nullptr) {
        std::fclose(file);
    }
    PrintAccuracy("ffmpeg_scene", footage, scene);
    return true;
}

std::filesystem::path MakeGopMovie(const std::filesystem::path& folder, int keyframeInterval) {
    const std::string gop = std::to_string(keyframeInterval);
    // The name bench_export gives the same movie.
    const std::filesystem::path movie = folder / ("gop" + gop + "_1500.mp4");
    if (std::filesystem::exists(movie)) {
        return movie;
    }
    const std::filesystem::path partial = folder / ("gop" + gop + ".partial.mp4");
    if (!Run("ffmpeg -nostdin -hide_banner -loglevel error -y -f lavfi -i "
             "testsrc2=size=1920x1080:rate=30 -c:v libx264 -preset veryfast -pix_fmt yuv420p "
             "-sc_threshold 0 -frames:v 1500 -g " +
             gop + " -keyint_min " + gop + " " + Quoted(partial.string()))) {
        return {};
    }
    std::filesystem::rename(partial, movie);
    return movie;
}

// The wall time of one `stillpick --export` into a fresh folder.
double ExportSeconds(const std::vector<std::string>& prefix,
                     const std::vector<std::string>& options, const std::filesystem::path& movie,
                     const std::filesystem::path& out) {
    std::filesystem::remove_all(out);
    std::vector<std::string> arguments = prefix;
    arguments.insert(arguments.end(),
                     {STILLPICK_EXECUTABLE, "--export", "--quiet", "--out", out.string()});
    arguments.insert(arguments.end(), options.begin(), options.end());
    arguments.push_back(movie.string());
    const Clock::time_point start = Clock::now();
    if (!bench::RunProgram(arguments)) {
        std::fprintf(stderr, "stillpick failed on %s\n", movie.c_str());
        return 0.0;
    }
    return SecondsSince(start);
}

// Two cores this process may use, for taskset.
std::string TwoCores() {
    cpu_set_t cores;
    CPU_ZERO(&cores);
    sched_getaffinity(0, sizeof cores, &cores);
    std::vector<int> usable;
    for (int core = 0; core < CPU_SETSIZE && usable.size() < 2; ++core) {
        if (CPU_ISSET(core, &cores)) {
            usable.push_back(core);
        }
    }
    std::string list;
    for (const int core : usable) {
        list += (list.empty() ? "" : ",") + std::to_string(core);
    }
    return list;
}

bool PrintSpeedFigures(const std::filesystem::path& folder, int runs) {
    const std::filesystem::path gop30 = MakeGopMovie(folder, 30);
    const std::filesystem::path gop250 = MakeGopMovie(folder, 250);
    if (gop30.empty() || gop250.empty()) {
        std::fprintf(stderr, "ffmpeg could not make the keyframe movies\n");
        return false;
    }
    const std::filesystem::path out = folder / "speed_out";
    struct Timed {
        std::string name;
        std::filesystem::path movie;
        std::vector<std::string> options;
        double best = 1e300;
    };
    for (const bool busy : {false, true}) {
        const std::string cores = TwoCores();
        const std::vector<std::string> prefix =
            busy ? std::vector<std::string>{"taskset", "-c", cores} : std::vector<std::string>{};
        const std::string label =
            busy ? "busy2_" : "cores" + std::to_string(bench::UsableCores()) + "_";
        std::vector<pid_t> busyLoops;
        if (busy) {
            for (int i = 0; i < 2; ++i) {
                busyLoops.push_back(bench::StartProgram({"taskset", "-c", cores, "nice", "-n", "19",
                                                         "sh", "-c", "while :; do :; done"}));
            }
        }
        std::vector<Timed> timed = {
            {"normal_gop30", gop30, {"--every", "30"}},
            {"keyframes_gop30", gop30, {"--keyframes"}},
            {"normal_gop250", gop250, {"--every", "250"}},
            {"keyframes_gop250", gop250, {"--keyframes"}},
            {"sharpest_gop30", gop30, {"--pick", "sharpest", "--every", "30"}},
            {"shots_gop30", gop30, {"--pick", "shots", "--every", "30"}},
            {"distinct_gop30", gop30, {"--pick", "distinct", "--every", "30"}},
        };
        // Taking turns, so that a busy moment of the machine falls on all alike.
        for (int run = 0; run < runs; ++run) {
            for (Timed& one : timed) {
                const double seconds = ExportSeconds(prefix, one.options, one.movie, out);
                if (seconds <= 0.0) {
                    for (const pid_t loop : busyLoops) {
                        bench::EndProgram(loop);
                    }
                    return false;
                }
                one.best = std::min(one.best, seconds);
            }
        }
        for (const pid_t loop : busyLoops) {
            bench::EndProgram(loop);
        }
        for (const Timed& one : timed) {
            Print(label + one.name + "_s", one.best);
        }
        Print(label + "keyframes_over_normal_gop30", timed[1].best / timed[0].best);
        Print(label + "keyframes_over_normal_gop250", timed[3].best / timed[2].best);
        for (int pick = 4; pick < 7; ++pick) {
            const std::string name = timed[static_cast<std::size_t>(pick)].name;
            Print(label + "pick_" + name.substr(0, name.find('_')) + "_over_normal",
                  timed[static_cast<std::size_t>(pick)].best / timed[0].best);
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const std::filesystem::path folder =
        argc > 1 ? std::filesystem::path(argv[1])
                 : std::filesystem::temp_directory_path() / "stillpick_bench_pick";
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    const std::string sections = argc > 3 ? argv[3] : "analysis,accuracy,speed";
    const auto wanted = [&](const std::string& section) {
        return ("," + sections + ",").find("," + section + ",") != std::string::npos;
    };
    std::filesystem::create_directories(folder);
    if (wanted("analysis") && !PrintAnalysisFigures(folder, runs)) {
        return 1;
    }
    if (wanted("accuracy") && !PrintShotAccuracy(folder)) {
        return 1;
    }
    return !wanted("speed") || PrintSpeedFigures(folder, runs) ? 0 : 1;
}
