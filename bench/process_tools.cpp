// Program starts without a shell, their output, the window manager, and the PATH lookup.
#include "bench/process_tools.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <thread>

#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace bench {
namespace {

std::string VariableName(const std::string& entry) {
    return entry.substr(0, entry.find('='));
}

// The argument and environment vectors of a program started with posix_spawnp; they point into
// `arguments`, `extraEnvironment` and this process's environment.
struct SpawnVectors {
    std::vector<char*> argv;
    std::vector<char*> envp;
};

SpawnVectors VectorsFor(const std::vector<std::string>& arguments,
                        const std::vector<std::string>& extraEnvironment) {
    SpawnVectors vectors;
    std::vector<char*>& argv = vectors.argv;
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    std::vector<char*>& envp = vectors.envp;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        bool replaced = false;
        for (const std::string& extra : extraEnvironment) {
            replaced = replaced || VariableName(*entry) == VariableName(extra);
        }
        if (!replaced) {
            envp.push_back(*entry);
        }
    }
    for (const std::string& extra : extraEnvironment) {
        envp.push_back(const_cast<char*>(extra.c_str()));
    }
    envp.push_back(nullptr);
    return vectors;
}

}  // namespace

pid_t StartProgram(const std::vector<std::string>& arguments,
                   const std::vector<std::string>& extraEnvironment) {
    SpawnVectors vectors = VectorsFor(arguments, extraEnvironment);
    pid_t child = 0;
    if (posix_spawnp(&child, vectors.argv[0], nullptr, nullptr, vectors.argv.data(),
                     vectors.envp.data()) != 0) {
        return 0;
    }
    return child;
}

void EndProgram(pid_t program) {
    if (program > 0) {
        kill(program, SIGTERM);
        int status = 0;
        waitpid(program, &status, 0);
    }
}

BusyProcesses::BusyProcesses(int count) {
    for (int i = 0; i < count; ++i) {
        m_programs.push_back(StartProgram({"nice", "-n", "19", "sh", "-c", "while :; do :; done"}));
    }
}

BusyProcesses::~BusyProcesses() {
    for (const pid_t program : m_programs) {
        EndProgram(program);
    }
}

std::optional<std::string> ProgramOutput(const std::vector<std::string>& arguments,
                                         const std::vector<std::string>& extraEnvironment) {
    SpawnVectors vectors = VectorsFor(arguments, extraEnvironment);
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) {
        return std::nullopt;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[1]);
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, vectors.argv[0], &actions, nullptr,
                                     vectors.argv.data(), vectors.envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    std::string output;
    if (spawned == 0) {
        char buffer[4096];
        for (ssize_t got; (got = read(pipeEnds[0], buffer, sizeof buffer)) != 0;) {
            if (got < 0) {
                if (errno == EINTR) {
                    continue;
                }
                break;
            }
            output.append(buffer, static_cast<std::size_t>(got));
        }
    }
    close(pipeEnds[0]);
    if (spawned != 0) {
        return std::nullopt;
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return std::nullopt;
    }
    return output;
}

std::optional<std::string> RunSelfInWindow(const std::vector<std::string>& arguments,
                                           const std::vector<std::string>& prefix) {
    if (!ProgramOnPath("xvfb-run")) {
        std::fprintf(stderr, "no xvfb-run: the figures in a real window are left out\n");
        return std::nullopt;
    }
    std::vector<std::string> command = prefix;
    for (const std::string& part : {std::string("xvfb-run"), std::string("-a"), std::string("-s"),
                                    std::string("-screen 0 1280x900x24"), OwnExecutable()}) {
        command.push_back(part);
    }
    command.insert(command.end(), arguments.begin(), arguments.end());
    std::optional<std::string> output = ProgramOutput(command, {"QT_QPA_PLATFORM=xcb"});
    if (!output) {
        std::fprintf(stderr, "the run on an X server failed: its figures are left out\n");
    }
    return output;
}

WindowManager::WindowManager() {
    if (!ProgramOnPath("openbox")) {
        std::fprintf(stderr, "no openbox: the window is measured without a window manager\n");
        return;
    }
    // Openbox runs its start-up command once it manages the screen.
    const std::filesystem::path ready =
        std::filesystem::temp_directory_path() / ("stillpick-wm-" + std::to_string(getpid()));
    std::filesystem::remove(ready);
    m_program = StartProgram({"openbox", "--startup", "touch " + ready.string()});
    const auto start = std::chrono::steady_clock::now();
    while (m_program != 0 && !std::filesystem::exists(ready) &&
           std::chrono::steady_clock::now() - start < std::chrono::seconds(30)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (!std::filesystem::exists(ready)) {
        std::fprintf(stderr, "openbox did not start: the window is measured without it\n");
        EndProgram(m_program);
        m_program = 0;
    }
    std::filesystem::remove(ready);
}

WindowManager::~WindowManager() {
    EndProgram(m_program);
}

int UsableCores() {
    cpu_set_t cores;
    CPU_ZERO(&cores);
    if (sched_getaffinity(0, sizeof cores, &cores) != 0) {
        return 1;
    }
    return std::max(1, CPU_COUNT(&cores));
}

bool RunProgram(const std::vector<std::string>& arguments,
                const std::vector<std::string>& extraEnvironment, double* cpuSeconds) {
    SpawnVectors vectors = VectorsFor(arguments, extraEnvironment);
    pid_t child = 0;
    if (posix_spawnp(&child, vectors.argv[0], nullptr, nullptr, vectors.argv.data(),
                     vectors.envp.data()) != 0) {
        return false;
    }
    int status = 0;
    rusage usage{};
    const bool ended = wait4(child, &status, 0, &usage) == child;
    if (cpuSeconds != nullptr) {
        *cpuSeconds = usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
                      (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    }
    return ended && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool ProgramOnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::istringstream folders(path != nullptr ? path : "");
    for (std::string folder; std::getline(folders, folder, ':');) {
        const std::filesystem::path candidate = std::filesystem::path(folder) / name;
        if (!folder.empty() && access(candidate.c_str(), X_OK) == 0) {
            return true;
        }
    }
    return false;
}

std::string OwnExecutable() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : self.string();
}

}  // namespace bench
