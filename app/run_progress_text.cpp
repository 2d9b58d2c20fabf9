// The progress text of a run.
#include "app/run_progress_text.h"

#include <QCoreApplication>
#include <cstdio>

std::string RunProgressText(const char* unit, const WalkProgress& progress) {
    // Called on the user-interface thread with the progress the run's worker handed over.
    const std::string word =
        QCoreApplication::translate("app", unit, nullptr, progress.count).toStdString();
    char text[64];
    if (progress.first == progress.last) {
        std::snprintf(text, sizeof text, "%d %s", progress.count, word.c_str());
    } else {
        // On the movie's clock when the run keeps frames by it, else by frames.
        const double percent =
            progress.clockShare ? *progress.clockShare * 100.0
                                : (static_cast<double>(progress.index) - progress.first) /
                                      (static_cast<double>(progress.last) - progress.first) * 100.0;
        std::snprintf(text, sizeof text, "%d %s (%.0lf%%)", progress.count, word.c_str(), percent);
    }
    return text;
}
