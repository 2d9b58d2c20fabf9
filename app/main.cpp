// Stillpick's entry point: the window, or without one the usage, the version or a batch export.
#include <QApplication>
#include <QCoreApplication>
#include <cstdio>

#include "app/run_without_window.h"
#include "app/stillpick_app.h"
#include "batch/command_line.h"
#include "batch/interrupt.h"
#include "platform/path_text.h"

namespace {

// A movie's name is bytes, UTF-8 or not: each argument is carried whole to the paths taken from
// it (see platform::PathText).
QStringList ArgumentsOf(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments.push_back(platform::PathText(argv[i]));
    }
    return arguments;
}

// True when the window's platform needs a display server and none is named: Qt would end the
// process with its plugin error, which does not tell a user what to do.
bool NoDisplayForTheWindow() {
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    const bool needsServer =
        platform.isEmpty() || platform.startsWith("xcb") || platform.startsWith("wayland");
    return needsServer && qEnvironmentVariableIsEmpty("DISPLAY") &&
           qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

}  // namespace

int main(int argc, char** argv) {
    // First of all, so that a Ctrl-C from the start on is neither lost nor ends an export
    // half-way through its set-up: it ends the export the way it ends one under way.
    CatchInterrupts();
    const QStringList arguments = ArgumentsOf(argc, argv);
    const CommandLine commandLine = ParseCommandLine(arguments);
    if (commandLine.action != CommandLine::Action::Export) {
        // The window, the usage and the version end on a signal as any program does.
        ReleaseInterrupts();
    }
    if (RunsWithoutWindow(commandLine)) {
        // No display is needed for any of these.
        QCoreApplication application(argc, argv);
        CStillpickApp::SetUpCore(application);
        // Again, now that the parser's own messages are translated.
        return RunWithoutWindow(ParseCommandLine(arguments));
    }
    if (NoDisplayForTheWindow()) {
        // An application without a window, for the translators.
        QCoreApplication application(argc, argv);
        CStillpickApp::SetUpCore(application);
        std::fprintf(stderr, "stillpick: %s\n",
                     QCoreApplication::translate("app",
                                                 "ディスプレイがないためウィンドウを開けません "
                                                 "(--export ならディスプレイなしで書き出せます)")
                         .toUtf8()
                         .constData());
        return 1;
    }
    QApplication application(argc, argv);
    theApp.InitInstance(commandLine.moviePath);
    return 0;
}
