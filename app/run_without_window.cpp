// Usage, version and the batch export, printed on the standard streams.
#include "app/run_without_window.h"

#include <sys/ioctl.h>
#include <unistd.h>
#include <cstdio>

#include <opencv2/core/utils/logger.hpp>

#include "batch/batch_run.h"
#include "batch/interrupt.h"

namespace {

// The terminal's width, or 0 when standard output is no terminal.
int TerminalColumns() {
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0) {
        return size.ws_col;
    }
    return 0;
}

}  // namespace

int RunWithoutWindow(const CommandLine& commandLine) {
    switch (commandLine.action) {
        case CommandLine::Action::Help:
            std::fputs(UsageText().c_str(), stdout);
            return kExitSuccess;
        case CommandLine::Action::Version:
            std::printf("%s\n", VersionText().c_str());
            return kExitSuccess;
        case CommandLine::Action::UsageError:
            // The mistake and where the options are told; the whole help would bury the one
            // line that matters.
            std::fprintf(stderr, "stillpick: %s\n%s\n", commandLine.error.c_str(),
                         UsageHint().c_str());
            return kExitUsage;
        case CommandLine::Action::Export: {
            // A movie that does not open is reported once, in the program's words; OpenCV's
            // readers would each add their own lines about it.
            cv::utils::logging::setLogLevel(cv::utils::logging::LOG_LEVEL_SILENT);
            const ProgressReport::Style style =
                commandLine.batch.quiet ? ProgressReport::Style::Quiet
                : isatty(STDOUT_FILENO) ? ProgressReport::Style::Terminal
                                        : ProgressReport::Style::Plain;
            const int status = RunBatch(commandLine.batch, stdout, stderr, style, TerminalColumns(),
                                        InterruptRequested());
            // A termination request ends with its own signal's status, Ctrl-C with 130.
            return status == kExitInterrupted && InterruptSignal() != 0 ? 128 + InterruptSignal()
                                                                        : status;
        }
        case CommandLine::Action::Window:
            break;
    }
    return kExitUsage;
}
