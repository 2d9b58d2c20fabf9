// Writing the batch's progress as JSON lines.
#include "batch/json_progress.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <algorithm>
#include <cmath>

namespace {

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

// Figures a person reads: a tenth is as fine as a rate or a time is known.
double Tenths(double value) {
    return std::round(value * 10.0) / 10.0;
}

}  // namespace

const char* StatusName(MovieStatus status) {
    switch (status) {
        case MovieStatus::Done:
            return "done";
        case MovieStatus::Failed:
            return "failed";
        case MovieStatus::Skipped:
            return "skipped";
        case MovieStatus::Interrupted:
            return "interrupted";
        case MovieStatus::AlreadyDone:
            return "already-done";
    }
    return "failed";
}

std::string JsonProgress::Line(const QJsonObject& event) {
    return QJsonDocument(event).toJson(QJsonDocument::Compact).toStdString() + "\n";
}

void JsonProgress::Write(const QJsonObject& event) {
    const std::string line = Line(event);
    std::fwrite(line.data(), 1, line.size(), m_err);
    std::fflush(m_err);
}

QJsonObject JsonProgress::Figures(int index, const ProgressFigures& figures, bool done) {
    int& percent = m_percent[index];
    // A range of no frames (a movie that never came to its walk) has come no way.
    percent = std::max(percent, done ? 100 : figures.total > 0 ? PercentDone(figures) : 0);
    const std::optional<double> left = done ? std::optional<double>(0.0) : SecondsLeft(figures);
    return {{QStringLiteral("images"), figures.images},
            {QStringLiteral("frames"), figures.walked},
            {QStringLiteral("total"), figures.total},
            {QStringLiteral("percent"), percent},
            {QStringLiteral("fps"), Tenths(FramesPerSecond(figures))},
            {QStringLiteral("secondsLeft"),
             left ? QJsonValue(Tenths(*left)) : QJsonValue(QJsonValue::Null)}};
}

void JsonProgress::Message(const std::string& text) {
    Write({{QStringLiteral("event"), QStringLiteral("message")},
           {QStringLiteral("text"), Text(text)}});
}

void JsonProgress::Start(int index, const std::string& movie, const std::string& folder) {
    m_percent[index] = 0;
    Write({{QStringLiteral("event"), QStringLiteral("start")},
           {QStringLiteral("index"), index},
           {QStringLiteral("movie"), Text(movie)},
           {QStringLiteral("folder"), Text(folder)}});
}

void JsonProgress::Progress(int index, const std::string& movie, const ProgressFigures& figures) {
    QJsonObject event = Figures(index, figures, false);
    event[QStringLiteral("event")] = QStringLiteral("progress");
    event[QStringLiteral("index")] = index;
    event[QStringLiteral("movie")] = Text(movie);
    Write(event);
}

void JsonProgress::End(int index, const MovieSummary& summary, const ProgressFigures& figures,
                       int exitStatus) {
    const bool done =
        summary.status == MovieStatus::Done || summary.status == MovieStatus::AlreadyDone;
    ProgressFigures last = figures;
    last.images = summary.images;
    // A movie that never came to its walk has no range to tell.
    if (!done && summary.walked == 0 && summary.status != MovieStatus::Interrupted) {
        last.total = 0;
    }
    QJsonObject event = Figures(index, last, done);
    event[QStringLiteral("event")] = QStringLiteral("end");
    event[QStringLiteral("index")] = index;
    event[QStringLiteral("movie")] = Text(summary.movie);
    event[QStringLiteral("folder")] = Text(summary.folder);
    event[QStringLiteral("status")] = QString::fromLatin1(StatusName(summary.status));
    event[QStringLiteral("exit")] = exitStatus;
    event[QStringLiteral("seconds")] = Tenths(summary.seconds);
    event[QStringLiteral("unreadable")] = summary.unreadable.count;
    Write(event);
}

void JsonProgress::Finish(int exitStatus, int movies) {
    Write({{QStringLiteral("event"), QStringLiteral("finish")},
           {QStringLiteral("exit"), exitStatus},
           {QStringLiteral("movies"), movies}});
}
