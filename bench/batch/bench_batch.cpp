// Measures the command line's batch export against the dialog's run. First one 1080p H.264
// movie (900 frames) exported by `stillpick --export` in a process of its own, start-up and
// opening included, and by the real dialog's run on the same movie with the same interval, the
// movie opened and its frames counted beforehand; then four short movies exported with --jobs 2
// against --jobs 1. Each figure is the best of `runs`. Prints "name value" lines.
//   bench_batch [folder] [runs]
//       folder  the movies and images go there (the movies are kept and used again next time);
//               without it, a temporary folder that is removed
//       runs    each time is the best of this many runs (3)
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
#include <sys/wait.h>
#include <unistd.h>

#include "app/app_globals.h"
#include "app/stillpick_app.h"
#include "app/stillpick_dlg.h"
#include "bench/event_wait.h"
#include "bench/unanswered_prompts.h"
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
// it exits with 0.
bool RunProgram(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        return false;
    }
    int status = 0;
    return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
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

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    CStillpickApp::SetUpFramework(application);
    bench::UnansweredPrompts prompts;
    platform::InstallPrompts(&prompts);

    const bool ownFolder = argc < 2;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    const std::filesystem::path folder =
        ownFolder ? std::filesystem::temp_directory_path() /
                        ("stillpick-bench-batch-" + std::to_string(getpid()))
                  : std::filesystem::path(argv[1]);
    std::filesystem::create_directories(folder);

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
        return 1;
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

    platform::InstallPrompts(nullptr);
    if (ownFolder) {
        std::filesystem::remove_all(folder);
    }
    return measured ? 0 : 1;
}
