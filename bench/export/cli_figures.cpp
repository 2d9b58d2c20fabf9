// The command line's export against ffmpeg's select, taking turns.
#include "bench/export/cli_figures.h"

#include <string>
#include <vector>

#include "bench/export/bench_report.h"
#include "bench/export/ffmpeg_comparison.h"
#include "bench/process_tools.h"
#include "platform/usable_cores.h"

namespace bench {
namespace {

struct Best {
    double seconds = 1e9;
    double cpuSeconds = 0.0;
};

// Runs `command` writing into the emptied `out`, and keeps the faster run in `best`.
bool Timed(const std::vector<std::string>& command, const std::filesystem::path& out, Best& best) {
    std::filesystem::remove_all(out);
    std::filesystem::create_directories(out);
    double cpu = 0.0;
    const Clock::time_point start = Clock::now();
    const bool done = RunProgram(command, {}, &cpu);
    const double seconds = SecondsSince(start);
    std::filesystem::remove_all(out);
    if (done && seconds < best.seconds) {
        best = {seconds, cpu};
    }
    return done;
}

}  // namespace

bool PrintCliFigures(const std::filesystem::path& folder, int frames, int runs) {
    Print("cli_cores", platform::UsableCores());
    bool done = true;
    const bool made = ForEachGopMovie(
        folder, frames, "cli", [&](const std::filesystem::path& movie, const std::string& at) {
            const std::filesystem::path out = folder / "cli_out";
            const std::vector<std::string> normal = {
                STILLPICK_EXECUTABLE, "--export",    "--quiet", "--every", "60", "--out",
                out.string(),         movie.string()};
            std::vector<std::string> fast = normal;
            fast.insert(fast.begin() + 2, "--fast");
            const std::vector<std::string> ffmpeg = FfmpegEvery60Command(movie, out);
            Best best[3];
            for (int i = 0; i < runs; ++i) {
                // Each goes first in one turn of three, so that a slow spell hits all of them.
                for (int j = 0; j < 3; ++j) {
                    const int which = (i + j) % 3;
                    done = Timed(which == 0   ? normal
                                 : which == 1 ? fast
                                              : ffmpeg,
                                 out, best[which]) &&
                           done;
                }
            }
            const char* names[3] = {"normal", "fast", "ffmpeg"};
            for (int k = 0; k < 3; ++k) {
                Print(at + "_" + names[k] + "_s", best[k].seconds);
                Print(at + "_" + names[k] + "_cpu_s", best[k].cpuSeconds);
            }
            Print(at + "_normal_over_ffmpeg", best[0].seconds / best[2].seconds);
            Print(at + "_fast_over_ffmpeg", best[1].seconds / best[2].seconds);
        });
    return made && done;
}

}  // namespace bench
