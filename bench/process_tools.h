// Starting other programs from the benchmarks: ffmpeg for reference timings, the command line,
// busy processes, and the X server wrapper and window manager under which a benchmark runs
// itself in a real window.
#pragma once

#include <optional>
#include <string>

#include <sys/types.h>
#include <vector>

namespace bench {

// Runs a program with its arguments, no shell in between, with `extraEnvironment` ("NAME=value"
// entries, replacing those of the same name) added to this process's environment. True when it
// exits with 0. `cpuSeconds`, when given, takes the processor time that the program and its
// threads used.
bool RunProgram(const std::vector<std::string>& arguments,
                const std::vector<std::string>& extraEnvironment = {},
                double* cpuSeconds = nullptr);

// Runs a program as RunProgram does and gives what it wrote to its standard output; none when
// it could not be started or did not exit with 0.
std::optional<std::string> ProgramOutput(const std::vector<std::string>& arguments,
                                         const std::vector<std::string>& extraEnvironment = {});

// Starts a program without waiting for it; its process id, or 0 when it could not be started.
pid_t StartProgram(const std::vector<std::string>& arguments,
                   const std::vector<std::string>& extraEnvironment = {});
// Ends a program started by StartProgram: SIGTERM, then waits for it.
void EndProgram(pid_t program);

// Processes that keep the cores busy at the lowest priority (nice 19), as a desktop always has
// something running, from their start until this is destroyed. They may run on the cores that
// this process may use.
class BusyProcesses {
public:
    explicit BusyProcesses(int count);
    ~BusyProcesses();
    BusyProcesses(const BusyProcesses&) = delete;
    BusyProcesses& operator=(const BusyProcesses&) = delete;

private:
    std::vector<pid_t> m_programs;
};

// Runs this program again with `arguments` in a real window: on an X server that xvfb-run
// starts, with QT_QPA_PLATFORM=xcb; `prefix` goes in front (for instance taskset and its cores).
// Its standard output, or none with a note on standard error when no X server can be started
// or the run failed.
std::optional<std::string> RunSelfInWindow(const std::vector<std::string>& arguments,
                                           const std::vector<std::string>& prefix = {});

// A window manager (openbox) on the X server of $DISPLAY, from its start until this is
// destroyed, so that the window is managed as on a desktop. Without one, a note on standard
// error and none.
class WindowManager {
public:
    WindowManager();
    ~WindowManager();
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;
    bool Running() const { return m_program != 0; }

private:
    pid_t m_program = 0;
};

// The cores this process may run on.
int UsableCores();

// True when an executable of that name lies on the PATH.
bool ProgramOnPath(const std::string& name);

// The path of this process's executable.
std::string OwnExecutable();

}  // namespace bench
