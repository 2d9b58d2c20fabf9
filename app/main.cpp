// Stillpick's entry point: the window, or without one the usage, the version or a batch export.
#include <QApplication>
#include <QCoreApplication>

#include "app/command_line.h"
#include "app/run_without_window.h"
#include "app/stillpick_app.h"

namespace {

QStringList ArgumentsOf(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments.push_back(QString::fromLocal8Bit(argv[i]));
    }
    return arguments;
}

}  // namespace

int main(int argc, char** argv) {
    const QStringList arguments = ArgumentsOf(argc, argv);
    const CommandLine commandLine = ParseCommandLine(arguments);
    if (RunsWithoutWindow(commandLine)) {
        // No display is needed for any of these.
        QCoreApplication application(argc, argv);
        CStillpickApp::SetUpCore(application);
        // Again, now that the parser's own messages are translated.
        return RunWithoutWindow(ParseCommandLine(arguments));
    }
    QApplication application(argc, argv);
    theApp.InitInstance(commandLine.moviePath);
    return 0;
}
