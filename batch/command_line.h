// The program's command line: a movie to open in the window, --help, --version, or a batch
// export without a window. Parsed with Qt's command-line parser, the export's options from
// their table (`batch/batch_option_table`).
#pragma once

#include <QStringList>
#include <string>

#include "batch/batch_options.h"

struct CommandLine {
    enum class Action {
        Window,      // the dialog, with `moviePath` opened at start when it is not empty
        Help,        // the usage on standard output
        Version,     // "Stillpick 1.03" on standard output
        Export,      // the batch export of `batch`
        UsageError,  // `error` and the usage on standard error, status 2
    };
    Action action = Action::Window;
    std::string moviePath;
    BatchOptions batch;
    std::string error;
};

// Parses the arguments (the program's name first), without any application object.
CommandLine ParseCommandLine(const QStringList& arguments);

// The usage: the options and arguments with their descriptions, as Qt's parser lays them out,
// in the user's language once the application's translators are installed.
std::string UsageText();

// The line after a usage error that says where the options are told.
std::string UsageHint();

// "Stillpick 1.03".
std::string VersionText();

// True when the arguments need no window, so that no display is needed: every action but
// Window. Decided before any application object exists.
bool RunsWithoutWindow(const CommandLine& commandLine);
