// Measures seeks: the same H.264 movie (about 60 s of 1280 x 720, a keyframe every 2 s) in
// Matroska, which has an index, and in an MPEG transport stream, which has none, and an MPEG-2
// movie in an MPEG program stream. Each gets the same random seeks, each followed by a read, the
// first of them into the first group of pictures. Prints "name value" lines: per container the
// median and the longest seek in milliseconds, the jumps and restarts the seeks took, and the
// transport and program stream medians over the Matroska one. Then the Matroska movie again with
// 64 KB zeroed at 90 % of the file: seeks into the stretch around the damage on the intact and on
// the damaged copy, their medians and the ratio damaged over intact (`damaged_over_intact_seek`),
// and how many of those seeks found a frame that cannot be read.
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

SeekFigures MeasureSeeks(const std::filesystem::path& movie, const std::vector<int>& fractions) {
    SeekFigures figures;
    MovieCapture capture;
    if (capture.Open(movie.string()) != OpenProblem::None) {
        figures.failed = static_cast<int>(fractions.size());
        return figures;
    }
    // The seeks are measured with the frame table complete, as they are once a movie has been
    // open for a moment
    // (or found unusable: a damaged movie's may be).
    capture.WaitForFrameTable(std::chrono::minutes(2));
    const int frames = capture.FrameCount();
    std::vector<double> times;
    cv::Mat frame;
    for (const int fraction : fractions) {
        const int target = static_cast<int>(static_cast<int64_t>(fraction) * frames / 10000);
        const auto start = Clock::now();
        capture.SeekFrame(target);
        if (capture.Read(frame) != ReadOutcome::Frame) {
            ++figures.failed;
        }
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::vector<double> sorted = times;
    std::sort(sorted.begin(), sorted.end());
    figures.medianMs = sorted[sorted.size() / 2];
    figures.maxMs = sorted.back();
    figures.jumps = capture.Work().jumps;
    figures.restarts = capture.Work().restarts;
    return figures;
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
            MeasureSeeks(folder / (std::string("movie.") + name), fractions);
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

    // Seeks into the damaged stretch: 88 % to 93 % of the movie.
    const std::filesystem::path damaged = folder / "damaged.mkv";
    if (MakeDamagedCopy(folder / "movie.mkv", damaged)) {
        std::uniform_int_distribution<int> stretch(8800, 9300);
        std::vector<int> near;
        while (static_cast<int>(near.size()) < seeks) {
            near.push_back(stretch(random));
        }
        const SeekFigures intact = MeasureSeeks(folder / "movie.mkv", near);
        const SeekFigures hurt = MeasureSeeks(damaged, near);
        Print("intact_stretch_seek_median_ms", intact.medianMs);
        Print("damaged_stretch_seek_median_ms", hurt.medianMs);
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
