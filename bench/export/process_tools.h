// Starting other programs from the export benchmark: ffmpeg for reference timings and the X
// server wrapper under which the benchmark runs itself in a real window.
#pragma once

#include <string>
#include <vector>

namespace bench {

// Runs a program with its arguments, no shell in between, with `extraEnvironment` ("NAME=value"
// entries, replacing those of the same name) added to this process's environment. True when it
// exits with 0. `cpuSeconds`, when given, takes the processor time that the program and its
// threads used.
bool RunProgram(const std::vector<std::string>& arguments,
                const std::vector<std::string>& extraEnvironment = {},
                double* cpuSeconds = nullptr);

// True when an executable of that name lies on the PATH.
bool ProgramOnPath(const std::string& name);

// The path of this process's executable.
std::string OwnExecutable();

}  // namespace bench
