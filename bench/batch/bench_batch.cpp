// Measures the command line's batch export against the dialog's run. First one 1080p H.264
// movie (900 frames) exported by `stillpick --export` in a process of its own, start-up and
// opening included, and by the real dialog's run on the same movie with the same interval, the
// movie opened and its frames counted beforehand; then four short movies exported with --jobs 2
// against --jobs 1. Each figure is the best of `runs`. Then the memory of a batch: the peak
// resident size of `stillpick --export` writing every frame of four 1080p movies with --jobs 1, 2
// and 4, as PNG images, so that the image writers fall behind the decoding and hold what their
// budget lets them. Then the cost of --progress json: the same exports with JSON progress on
// standard error (into a file) against the text progress, runs of the two taking turns.
// Prints "name value" lines.
//   bench_batch [--section timing|memory|progress] [folder] [runs]
//       --section  only that part (the memory part alone takes about a minute)
//       folder     the movies and images go there (the movies are kept and used again next
//                  time); without it, a temporary folder that is removed
//       runs       each time is the best of this many runs (3)
#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/app_globals.h"
#include "app/stillpick_app.h"
#include "app/stillpick_dlg.h"
#include "bench/event_wait.h"
#include "bench/unanswered_prompts.h"
#include "images/writer_budget.h"
#include "platform/prompts.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void Print(const std::string& name, double value) {
    std::printf("%s %.3f\n", name.c_str(), value);
    std::fflush(stdout);
}

// Runs a program with its arguments, no shell in between, its output thrown away; true when
// it exits with 0. `usage`, when given, takes what the program used (its peak resident size).
bool RunProgram(const std::vector<std::string>& arguments, rusage* usage = nullptr,
                const std::string& errorFile = "") {
    std::vector<char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    if (!errorFile.empty()) {
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorFile.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
    }
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        return false;
    }
    int status = 0;
    rusage used{};
    const bool exited =
        wait4(child, &status, 0, &used) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (usage != nullptr) {
        *usage = used;
    }
    return exited;
}

// An H.264 movie of ffmpeg's moving test picture, a keyframe every 30 frames; kept when it is
// there already. Empty when ffmpeg cannot make it.
std::filesystem::path MakeMovie(const std::filesystem::path& folder, const std::string& name,
                                const std::string& size, int frames) {
    const std::filesystem::path movie = folder / (name + ".mp4");
    if (std::filesystem::exists(movie)) {
        return movie;
    }
    const std::filesystem::path partial = folder / (name + ".partial.mp4");
    std::vector<std::string> command = {
        "ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error",
        "-y",     "-f",       "lavfi",        "-i",        "testsrc2=size=" + size + ":rate=30"};
    std::istringstream fixedOptions("-c:v libx264 -preset veryfast -pix_fmt yuv420p -g 30");
    for (std::string option; fixedOptions >> option;) {
        command.push_back(option);
    }
    command.insert(command.end(), {"-frames:v", std::to_string(frames), partial.string()});
    if (!RunProgram(command)) {
        return {};
    }
    std::filesystem::rename(partial, movie);
    return movie;
}

// Seconds of one `stillpick --export` run into fresh output folders under `out`.
std::optional<double> TimeCommandLine(std::vector<std::string> arguments,
                                      const std::filesystem::path& out) {
    std::filesystem::remove_all(out);
    std::filesystem::create_directories(out);
    arguments.insert(arguments.begin(),
                     {STILLPICK_EXECUTABLE, "--export", "--quiet", "--out", out.string()});
    const Clock::time_point start = Clock::now();
    const bool ok = RunProgram(arguments);
    const double seconds = SecondsSince(start);
    std::filesystem::remove_all(out);
    if (!ok) {
        return std::nullopt;
    }
    return seconds;
}

// One `stillpick --export` run with its progress as text (into a file, as a script or a job
// runner takes it) or as JSON lines: its seconds on the clock and of processor time (user and
// system, every thread), which the machine's other load changes less. Standard error goes to
// a file beside `out`.
struct ProgressRun {
    double seconds = 0.0;
    double cpuSeconds = 0.0;
};
std::optional<ProgressRun> TimeWithProgress(std::vector<std::string> arguments,
                                            const std::filesystem::path& out, bool json) {
    std::filesystem::remove_all(out);
    std::filesystem::create_directories(out);
    arguments.insert(arguments.begin(), {STILLPICK_EXECUTABLE, "--export", "--out", out.string()});
    if (json) {
        arguments.insert(arguments.begin() + 2, {"--progress", "json"});
    }
    const std::string errors = (out.parent_path() / "progress_err.txt").string();
    rusage usage{};
    const Clock::time_point start = Clock::now();
    const bool ok = RunProgram(arguments, &usage, errors);
    const double seconds = SecondsSince(start);
    std::filesystem::remove_all(out);
    if (!ok) {
        return std::nullopt;
    }
    const auto toSeconds = [](const timeval& time) {
        return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
    };
    return ProgressRun{seconds, toSeconds(usage.ru_utime) + toSeconds(usage.ru_stime)};
}

// The cost of --progress json against the text progress: one long movie, and four short ones
// two at a time (a start and an end event each), every fifth frame written. The two kinds of
// run take turns, so that a change of the machine's load falls on both; each figure is the best.
bool MeasureProgressCost(const std::filesystem::path& folder, int runs) {
    const std::filesystem::path movie = MakeMovie(folder, "batch_1080p", "1920x1080", 900);
    std::vector<std::string> shortMovies = {"--every", "5", "--jobs", "2"};
    bool made = !movie.empty();
    for (int i = 0; i < 4 && made; ++i) {
        const std::filesystem::path shortMovie =
            MakeMovie(folder, "short" + std::to_string(i), "640x360", 150);
        made = !shortMovie.empty();
        shortMovies.push_back(shortMovie.string());
    }
    if (!made) {
        std::fprintf(stderr, "cannot make the benchmark movies with ffmpeg\n");
        return false;
    }
    const struct {
        const char* name;
        std::vector<std::string> arguments;
    } cases[] = {{"long_movie", {"--every", "5", movie.string()}},
                 {"four_short_movies", shortMovies}};
    bool measured = true;
    for (const auto& c : cases) {
        std::optional<ProgressRun> best[2];
        for (int run = 0; run < runs; ++run) {
            for (const bool json : {false, true}) {
                const std::optional<ProgressRun> measuredRun =
                    TimeWithProgress(c.arguments, folder / "progress_out", json);
                std::optional<ProgressRun>& kept = best[json ? 1 : 0];
                if (!measuredRun) {
                    continue;
                }
                if (!kept) {
                    kept = measuredRun;
                }
                kept->seconds = std::min(kept->seconds, measuredRun->seconds);
                kept->cpuSeconds = std::min(kept->cpuSeconds, measuredRun->cpuSeconds);
            }
        }
        if (!best[0] || !best[1]) {
            std::fprintf(stderr, "stillpick --export failed\n");
            measured = false;
            continue;
        }
        const std::string name = c.name;
        Print("progress_text_" + name + "_seconds", best[0]->seconds);
        Print("progress_json_" + name + "_seconds", best[1]->seconds);
        Print("progress_json_over_text_" + name, best[1]->seconds / best[0]->seconds);
        Print("progress_text_" + name + "_cpu_seconds", best[0]->cpuSeconds);
        Print("progress_json_" + name + "_cpu_seconds", best[1]->cpuSeconds);
        Print("progress_json_over_text_" + name + "_cpu",
              best[1]->cpuSeconds / best[0]->cpuSeconds);
    }
    return measured;
}

// The peak resident size in megabytes of one `stillpick --export` run into fresh output folders
// under `out`.
std::optional<double> PeakMegabytesOfCommandLine(std::vector<std::string> arguments,
                                                 const std::filesystem::path& out) {
    std::filesystem::remove_all(out);
    std::filesystem::create_directories(out);
    arguments.insert(arguments.begin(),
                     {STILLPICK_EXECUTABLE, "--export", "--quiet", "--out", out.string()});
    rusage usage{};
    const bool ok = RunProgram(arguments, &usage);
    std::filesystem::remove_all(out);
    if (!ok) {
        return std::nullopt;
    }
    // Linux gives the peak in kilobytes.
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// Seconds of the real dialog's run over the whole movie with `interval` frames, in a fresh
// output folder, the movie opened and counted before the clock starts.
double TimeDialogRun(CStillpickDlg& dialog, int frames, int interval, int fastMode,
                     const std::filesystem::path& out) {
    std::filesystem::remove_all(out);
    dialog.m_outputFolder = out.string();
    dialog.m_interval = interval;
    dialog.m_fastMode = fastMode;
    dialog.m_bar.m_startFrame = 0;
    dialog.m_bar.m_endFrame = frames - 1;
    dialog.UpdateData(false);
    const Clock::time_point start = Clock::now();
    dialog.OnStartExport();
    bench::RunEventsUntil([] { return !g_exporting; }, std::chrono::milliseconds(5));
    const double seconds = SecondsSince(start);
    QCoreApplication::processEvents();
    std::filesystem::remove_all(out);
    return seconds;
}

template <typename Measure>
double Best(int runs, Measure measure) {
    double best = 1e300;
    for (int run = 0; run < runs; ++run) {
        best = std::min(best, measure());
    }
    return best;
}

// The command line against the dialog, and --jobs 2 against --jobs 1, in seconds.
bool MeasureTimes(const std::filesystem::path& folder, int runs) {
    constexpr int kFrames = 900;
    const std::filesystem::path movie = MakeMovie(folder, "batch_1080p", "1920x1080", kFrames);
    std::vector<std::string> shortMovies;
    for (int i = 0; i < 4; ++i) {
        const std::filesystem::path made =
            MakeMovie(folder, "short" + std::to_string(i), "640x360", 150);
        if (!made.empty()) {
            shortMovies.push_back(made.string());
        }
    }
    if (movie.empty() || shortMovies.size() != 4) {
        std::fprintf(stderr, "cannot make the benchmark movies with ffmpeg\n");
        return false;
    }
    Print("movie_frames", kFrames);

    bool measured = true;
    // The dialog's run and the command line on the same movie, in normal mode with interval 10
    // (decoding and writing both count) and in fast mode with interval 60 (seeking counts).
    const struct {
        const char* name;
        int interval;
        int fastMode;
    } modes[] = {{"normal_step10", 10, 0}, {"fast_step60", 60, 1}};
    for (const auto& mode : modes) {
        double dialogSeconds = 0.0;
        {
            CStillpickDlg dialog;
            dialog.Create();
            dialog.show();
            dialog.m_moviePath = movie.string();
            dialog.UpdateData(false);
            dialog.OpenMovie();
            const Clock::time_point opened = Clock::now();
            bench::RunEventsUntil(
                [&] { return g_capture.FrameTableComplete() || SecondsSince(opened) > 60; },
                std::chrono::milliseconds(5));
            dialogSeconds = Best(runs, [&] {
                return TimeDialogRun(dialog, kFrames, mode.interval, mode.fastMode,
                                     folder / "dialog_out");
            });
            g_capture.Release();
        }
        std::vector<std::string> arguments = {"--every", std::to_string(mode.interval)};
        if (mode.fastMode != 0) {
            arguments.push_back("--fast");
        }
        arguments.push_back(movie.string());
        std::optional<double> cliSeconds;
        for (int run = 0; run < runs; ++run) {
            const std::optional<double> seconds = TimeCommandLine(arguments, folder / "cli_out");
            if (seconds && (!cliSeconds || *seconds < *cliSeconds)) {
                cliSeconds = seconds;
            }
        }
        if (!cliSeconds) {
            std::fprintf(stderr, "stillpick --export failed\n");
            measured = false;
            continue;
        }
        Print(std::string("dialog_") + mode.name + "_seconds", dialogSeconds);
        Print(std::string("cli_") + mode.name + "_seconds", *cliSeconds);
        Print(std::string("cli_over_dialog_") + mode.name, *cliSeconds / dialogSeconds);
    }

    // Four short movies one after another, and two at a time.
    const auto timeJobs = [&](int jobs) {
        std::optional<double> best;
        for (int run = 0; run < runs; ++run) {
            std::vector<std::string> arguments = {"--jobs", std::to_string(jobs), "--every", "5"};
            arguments.insert(arguments.end(), shortMovies.begin(), shortMovies.end());
            const std::optional<double> seconds = TimeCommandLine(arguments, folder / "jobs_out");
            if (seconds && (!best || *seconds < *best)) {
                best = seconds;
            }
        }
        return best;
    };
    const std::optional<double> jobs1 = timeJobs(1);
    const std::optional<double> jobs2 = timeJobs(2);
    if (jobs1 && jobs2) {
        Print("jobs1_four_short_movies_seconds", *jobs1);
        Print("jobs2_four_short_movies_seconds", *jobs2);
        Print("jobs2_over_jobs1", *jobs2 / *jobs1);
    } else {
        std::fprintf(stderr, "a --jobs run failed\n");
        measured = false;
    }

    return measured;
}

// The peak memory of a batch that writes every frame of four 1080p movies as PNG images: the
// image writers fall far behind the decoding, and what they hold is bounded by the process's
// writer budget, which the movies exported at once share. The rest is mostly the decoders'.
bool MeasurePeakMemory(const std::filesystem::path& folder) {
    std::vector<std::string> movies;
    for (int i = 0; i < 4; ++i) {
        const std::filesystem::path made =
            MakeMovie(folder, "memory_1080p_" + std::to_string(i), "1920x1080", 90);
        if (made.empty()) {
            std::fprintf(stderr, "cannot make the benchmark movies with ffmpeg\n");
            return false;
        }
        movies.push_back(made.string());
    }
    Print("batch_writer_budget_mb",
          static_cast<double>(WriterBudget::DefaultLimit()) / (1024.0 * 1024.0));
    bool measured = true;
    for (const int jobs : {1, 2, 4}) {
        std::vector<std::string> arguments = {"--jobs", std::to_string(jobs), "--every",
                                              "1",      "--format",           "png"};
        arguments.insert(arguments.end(), movies.begin(), movies.end());
        const std::optional<double> megabytes =
            PeakMegabytesOfCommandLine(arguments, folder / "memory_out");
        if (!megabytes) {
            std::fprintf(stderr, "stillpick --export --jobs %d failed\n", jobs);
            measured = false;
            continue;
        }
        Print("batch_peak_rss_mb_jobs" + std::to_string(jobs), *megabytes);
    }
    return measured;
}

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    CStillpickApp::SetUpFramework(application);
    bench::UnansweredPrompts prompts;
    platform::InstallPrompts(&prompts);

    std::string section;
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--section" && i + 1 < argc) {
            section = argv[++i];
        } else {
            positional.push_back(argument);
        }
    }
    if (!section.empty() && section != "timing" && section != "memory" && section != "progress") {
        std::fprintf(stderr, "unknown section: %s (timing, memory or progress)\n", section.c_str());
        return 2;
    }
    const bool ownFolder = positional.empty();
    const int runs = positional.size() > 1 ? std::max(1, std::atoi(positional[1].c_str())) : 3;
    const std::filesystem::path folder =
        ownFolder ? std::filesystem::temp_directory_path() /
                        ("stillpick-bench-batch-" + std::to_string(getpid()))
                  : std::filesystem::path(positional[0]);
    std::filesystem::create_directories(folder);

    bool measured = true;
    if (section.empty() || section == "timing") {
        measured = MeasureTimes(folder, runs) && measured;
    }
    if (section.empty() || section == "memory") {
        measured = MeasurePeakMemory(folder) && measured;
    }
    if (section.empty() || section == "progress") {
        measured = MeasureProgressCost(folder, runs) && measured;
    }

    platform::InstallPrompts(nullptr);
    if (ownFolder) {
        std::filesystem::remove_all(folder);
    }
    return measured ? 0 : 1;
}
