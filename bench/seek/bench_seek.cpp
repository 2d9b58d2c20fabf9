// Measures seeks: the same H.264 movie (about 60 s of 1280 x 720, a keyframe every 2 s) in
// Matroska, which has an index, and in an MPEG transport stream, which has none, and an MPEG-2
// movie in an MPEG program stream. Each gets the same random seeks, each followed by a read, the
// first of them into the first group of pictures. Prints "name value" lines: per container the
// median and the longest seek in milliseconds, the jumps and restarts the seeks took, and the
// transport and program stream medians over the Matroska one. Then the Matroska movie again with
// 64 KB zeroed at 90 % of the file: its frames that cannot be read are found by reading from the
// start, and the seeks go to those frames and to the frames right after each
// stretch of them, on the intact and on the damaged copy alike: their medians, the ratio damaged
// over intact (`damaged_over_intact_seek`; each seek from the movie's first frame), how many seeks
// went to an unreadable frame and how many of the damaged copy's reads gave no frame.
//   bench_seek [folder] [seconds] [seeks]
//       folder   the movies go there and are kept for the next time; without it, a temporary
//                folder that is removed
//       seconds  the movies' length (60)
//       seeks    the number of seeks (40)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "source/ffmpeg_log.h"
#include "source/movie_capture.h"

namespace {

using Clock = std::chrono::steady_clock;

void Print(const std::string& name, double value) {
    std::printf("%s %.3f\n", name.c_str(), value);
    std::fflush(stdout);
}

// A copy of `movie` with 64 KB zeroed at 90 % of the file, as a download with a hole.
bool MakeDamagedCopy(const std::filesystem::path& movie, const std::filesystem::path& damaged) {
    if (std::filesystem::exists(damaged)) {
        return true;
    }
    std::FILE* in = std::fopen(movie.c_str(), "rb");
    if (in == nullptr) {
        return false;
    }
    std::string bytes;
    char buffer[1 << 16];
    for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, in)) > 0;) {
        bytes.append(buffer, got);
    }
    std::fclose(in);
    const size_t at = bytes.size() / 10 * 9;
    for (size_t i = at; i < std::min(bytes.size(), at + 65536); ++i) {
        bytes[i] = 0;
    }
    std::FILE* out = std::fopen(damaged.c_str(), "wb");
    if (out == nullptr) {
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    return std::fclose(out) == 0 && written;
}

bool Run(const std::string& command) {
    return std::system(command.c_str()) == 0;
}

// Makes the three movies unless the folder has them from an earlier run.
bool MakeMovies(const std::filesystem::path& folder, int seconds) {
    const std::string source =
        "ffmpeg -nostdin -hide_banner -loglevel error -y -f lavfi -i "
        "testsrc2=size=1280x720:rate=30 -t " +
        std::to_string(seconds) + " -pix_fmt yuv420p ";
    const std::filesystem::path mkv = folder / "movie.mkv";
    const std::filesystem::path ts = folder / "movie.ts";
    const std::filesystem::path mpg = folder / "movie.mpg";
    if (!std::filesystem::exists(mkv) &&
        !Run(source + "-c:v libx264 -preset veryfast -g 60 -keyint_min 60 -bf 2 '" + mkv.string() +
             "'")) {
        return false;
    }
    // The same stream, only the container differs.
    if (!std::filesystem::exists(ts) &&
        !Run("ffmpeg -nostdin -hide_banner -loglevel error -y -i '" + mkv.string() + "' -c copy '" +
             ts.string() + "'")) {
        return false;
    }
    // A DVD's kind of stream: MPEG-2, a keyframe every half second.
    return std::filesystem::exists(mpg) ||
           Run(source + "-c:v mpeg2video -b:v 8M -g 15 -bf 2 '" + mpg.string() + "'");
}

struct SeekFigures {
    double medianMs = 0.0;
    double maxMs = 0.0;
    int jumps = 0;
    int restarts = 0;
    int failed = 0;  // reads that gave no frame
};

// Seeks to each frame that `targetsOf` gives for the movie's frame count, reading each. With
// `away`, each seek starts from that frame, read first and not measured: a seek from elsewhere,
// however close the targets lie to each other.
SeekFigures MeasureSeeks(const std::filesystem::path& movie,
                         const std::function<std::vector<int>(int frames)>& targetsOf,
                         std::optional<int> away = std::nullopt) {
    SeekFigures figures;
    MovieCapture capture;
    if (capture.Open(movie.string()) != OpenProblem::None) {
        figures.failed = static_cast<int>(targetsOf(0).size());
        return figures;
    }
    // The seeks are measured with the frame table complete, as they are once a movie has been
    // open for a moment
    // (or found unusable: a damaged movie's may be).
    capture.WaitForFrameTable(std::chrono::minutes(2));
    std::vector<double> times;
    cv::Mat frame;
    for (const int target : targetsOf(capture.FrameCount())) {
        if (away) {
            capture.SeekFrame(*away);
            capture.Grab();
        }
        const auto start = Clock::now();
        capture.SeekFrame(target);
        if (capture.Read(frame) != ReadOutcome::Frame) {
            ++figures.failed;
        }
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    if (times.empty()) {
        return figures;
    }
    std::vector<double> sorted = times;
    std::sort(sorted.begin(), sorted.end());
    figures.medianMs = sorted[sorted.size() / 2];
    figures.maxMs = sorted.back();
    figures.jumps = capture.Work().jumps;
    figures.restarts = capture.Work().restarts;
    return figures;
}

// The frames at `fractions` (ten-thousandths) of a movie of `frames` frames.
std::function<std::vector<int>(int)> AtFractions(const std::vector<int>& fractions) {
    return [fractions](int frames) {
        std::vector<int> targets;
        for (const int fraction : fractions) {
            targets.push_back(static_cast<int>(static_cast<int64_t>(fraction) * frames / 10000));
        }
        return targets;
    };
}

// The frames of the movie from `firstFraction` to `lastFraction` (ten-thousandths) that reading
// from the start, the reading that defines the frames, finds unreadable.
std::vector<int> UnreadableFrames(const std::filesystem::path& movie, int firstFraction,
                                  int lastFraction) {
    std::vector<int> unreadable;
    MovieCapture capture;
    if (capture.Open(movie.string()) != OpenProblem::None) {
        return unreadable;
    }
    capture.WaitForFrameTable(std::chrono::minutes(2));
    const int64_t frames = capture.FrameCount();
    const int first = static_cast<int>(firstFraction * frames / 10000);
    const int last = static_cast<int>(lastFraction * frames / 10000);
    cv::Mat frame;
    for (int index = 0; index <= last; ++index) {
        ReadOutcome read = capture.Grab();
        if (read == ReadOutcome::Frame && index >= first) {
            read = capture.RetrieveGrabbed(frame);
        }
        if (read == ReadOutcome::Undecodable && index >= first) {
            unreadable.push_back(index);
        } else if (read != ReadOutcome::Frame && read != ReadOutcome::Undecodable) {
            break;
        }
    }
    return unreadable;
}

// `seeks` frames in a shuffled order: half of them unreadable ones, the others among the
// `after` frames that follow each stretch of unreadable frames.
std::vector<int> IntoTheDamage(const std::vector<int>& unreadable, int seeks, int after,
                               std::mt19937& random) {
    std::vector<int> following;
    for (size_t i = 0; i < unreadable.size(); ++i) {
        if (i + 1 == unreadable.size() || unreadable[i + 1] != unreadable[i] + 1) {
            for (int k = 1; k <= after; ++k) {
                following.push_back(unreadable[i] + k);
            }
        }
    }
    std::vector<int> targets;
    for (const std::vector<int>* pool :
         {&unreadable, static_cast<const std::vector<int>*>(&following)}) {
        if (pool->empty()) {
            continue;
        }
        std::uniform_int_distribution<size_t> pick(0, pool->size() - 1);
        for (int k = 0; k < seeks / 2; ++k) {
            targets.push_back((*pool)[pick(random)]);
        }
    }
    std::shuffle(targets.begin(), targets.end(), random);
    return targets;
}

}  // namespace

int main(int argc, char** argv) {
    SetUpFfmpegLog();
    std::filesystem::path folder;
    bool temporary = false;
    if (argc > 1) {
        folder = argv[1];
        std::filesystem::create_directories(folder);
    } else {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "bench_seek_XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::fprintf(stderr, "cannot make a temporary folder\n");
            return 1;
        }
        folder = pattern;
        temporary = true;
    }
    const int seconds = argc > 2 ? std::max(5, std::atoi(argv[2])) : 60;
    const int seeks = argc > 3 ? std::max(2, std::atoi(argv[3])) : 40;

    const auto makeStart = Clock::now();
    if (!MakeMovies(folder, seconds)) {
        std::fprintf(stderr, "ffmpeg could not make the movies\n");
        return 1;
    }
    Print("make_movies_s", std::chrono::duration<double>(Clock::now() - makeStart).count());

    // Positions as parts of the movie in ten-thousandths, the same for every container; the first
    // lies in the first group of pictures.
    std::mt19937 random(2024);
    std::uniform_int_distribution<int> anywhere(0, 9999);
    std::vector<int> fractions = {20};
    while (static_cast<int>(fractions.size()) < seeks) {
        fractions.push_back(anywhere(random));
    }

    double mkvMedian = 0.0;
    int failed = 0;
    for (const char* name : {"mkv", "ts", "mpg"}) {
        const SeekFigures figures =
            MeasureSeeks(folder / (std::string("movie.") + name), AtFractions(fractions));
        Print(std::string(name) + "_seek_median_ms", figures.medianMs);
        Print(std::string(name) + "_seek_max_ms", figures.maxMs);
        Print(std::string(name) + "_jumps", figures.jumps);
        Print(std::string(name) + "_restarts", figures.restarts);
        failed += figures.failed;
        if (std::string(name) == "mkv") {
            mkvMedian = figures.medianMs;
        } else if (mkvMedian > 0.0) {
            Print(std::string(name) + "_over_mkv_seek", figures.medianMs / mkvMedian);
        }
    }
    Print("failed_reads", failed);

    // Seeks into the damage: to unreadable frames and to the frames right after them.
    const std::filesystem::path damaged = folder / "damaged.mkv";
    if (MakeDamagedCopy(folder / "movie.mkv", damaged)) {
        const std::vector<int> unreadable = UnreadableFrames(damaged, 8500, 9500);
        const std::vector<int> targets = IntoTheDamage(unreadable, seeks, 30, random);
        const auto into = [&](int) { return targets; };
        const SeekFigures intact = MeasureSeeks(folder / "movie.mkv", into, 0);
        const SeekFigures hurt = MeasureSeeks(damaged, into, 0);
        const auto toUnreadable = std::count_if(targets.begin(), targets.end(), [&](int target) {
            return std::binary_search(unreadable.begin(), unreadable.end(), target);
        });
        Print("damaged_unreadable_frames", static_cast<double>(unreadable.size()));
        Print("damaged_stretch_seeks", static_cast<double>(targets.size()));
        Print("damaged_stretch_seeks_to_unreadable", static_cast<double>(toUnreadable));
        Print("intact_stretch_seek_median_ms", intact.medianMs);
        Print("damaged_stretch_seek_median_ms", hurt.medianMs);
        Print("intact_stretch_seek_max_ms", intact.maxMs);
        Print("damaged_stretch_seek_max_ms", hurt.maxMs);
        Print("damaged_stretch_restarts", hurt.restarts);
        Print("damaged_stretch_unreadable", hurt.failed);
        if (intact.medianMs > 0.0) {
            Print("damaged_over_intact_seek", hurt.medianMs / intact.medianMs);
        }
    }
    if (temporary) {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    return failed == 0 ? 0 : 1;
}
