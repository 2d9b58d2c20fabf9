// The batch's progress as JSON for scripts and front ends (--progress json): one object a line on
// standard error, each line flushed as it is written. Every event names its "event": "start" and
// "end" once per movie, "progress" for a running movie now and then (its percent never falling,
// 100 at a done movie's end), "message" for what would otherwise be a line of text, and "finish"
// with the exit status last.
#pragma once

#include <QJsonObject>
#include <cstdio>
#include <map>
#include <string>

#include "batch/progress_text.h"

// The words scripts read for a movie's ending: "done", "failed", "skipped", "interrupted",
// "already-done".
const char* StatusName(MovieStatus status);

class JsonProgress {
public:
    explicit JsonProgress(std::FILE* err) : m_err(err) {}

    // The lines as they are written, for the manifest's and the tests' use.
    static std::string Line(const QJsonObject& event);

    void Message(const std::string& text);
    // Movie `index` (0 for the first of the batch) is being opened.
    void Start(int index, const std::string& movie, const std::string& folder);
    void Progress(int index, const std::string& movie, const ProgressFigures& figures);
    // Its end: `exitStatus` is the status this movie alone gives.
    void End(int index, const MovieSummary& summary, const ProgressFigures& figures,
             int exitStatus);
    void Finish(int exitStatus, int movies);

private:
    void Write(const QJsonObject& event);
    // The figures of `movie`, its percent never below the last one told.
    QJsonObject Figures(int index, const ProgressFigures& figures, bool done);

    std::FILE* m_err;
    std::map<int, int> m_percent;
};
