// Program starts without a shell, and the PATH lookup.
#include "bench/export/process_tools.h"

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// Starts a program and waits for it, looks a program up on PATH, and finds the path of the running
// executable. RunProgram builds the argument and environment arrays, spawns the child, then
// collects its exit status and processor time. POSIX leaves it to the program to declare the
// variable below.
extern char** environ;

namespace bench {
namespace {

// Without an '=' the whole entry counts as the name, since find then returns npos.
std::string VariableName(const std::string& entry) {
    return entry.substr(0, entry.find('='));
}

}  // namespace

bool RunProgram(const std::vector<std::string>& arguments,
                const std::vector<std::string>& extraEnvironment, double* cpuSeconds) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments) {
        // The array borrows the strings' memory, so `arguments` must stay unchanged until the
        // spawn. The cast is needed only for the signature; posix_spawnp does not write to the
        // strings.
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        bool replaced = false;
        for (const std::string& extra : extraEnvironment) {
            // An inherited entry is dropped when an extra one has the same name, so the child
            // never sees both: an extra LANG=C replaces an inherited LANG=de_DE.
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
    pid_t child = 0;
    if (posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0) {
        return false;
    }
    int status = 0;
    rusage usage{};
    const bool ended = wait4(child, &status, 0, &usage) == child;
    // Filled in for a child that exits with an error too, but left untouched when the spawn itself
    // fails.
    if (cpuSeconds != nullptr) {
        *cpuSeconds = usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
                      (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    }
    // A child killed by a signal has not exited in this sense, so it counts as a failure like a
    // nonzero status.
    return ended && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool ProgramOnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::istringstream folders(path != nullptr ? path : "");
    for (std::string folder; std::getline(folders, folder, ':');) {
        const std::filesystem::path candidate = std::filesystem::path(folder) / name;
        // Empty PATH parts are skipped, so the current directory is not searched through them.
        if (!folder.empty() && access(candidate.c_str(), X_OK) == 0) {
            return true;
        }
    }
    return false;
}

// Reads the link Linux keeps for the running process. An unreadable link gives an empty string
// instead of an exception.
std::string OwnExecutable() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : self.string();
}

}  // namespace bench
