// Running a batch export over its movies.
#include "batch/batch_run.h"

#include <QCoreApplication>
#include <QDateTime>
#include <algorithm>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "batch/batch_manifest.h"
#include "batch/completion_record.h"
#include "batch/json_progress.h"
#include "batch/message_log.h"
#include "batch/movie_export.h"
#include "batch/movie_folders.h"
#include "batch/output_folders.h"
#include "images/image_files.h"
#include "images/image_writer_pool.h"
#include "images/output_folder.h"
#include "images/settings_file.h"
#include "texts/settings_message.h"
#include "texts/write_problem_text.h"

namespace {

using Clock = std::chrono::steady_clock;

// The movie's output folder, and the movie it would share its image names with, if any: two
// movies of one name writing into one folder would overwrite each other's images.
struct PlannedMovie {
    MovieTask task;
    std::optional<std::string> clashesWith;
};

std::vector<PlannedMovie> PlanMovies(const std::vector<MovieInput>& movies,
                                     const BatchOptions& options, const std::string& extension) {
    std::vector<PlannedMovie> planned;
    std::map<std::string, std::string> imageNames;
    for (const MovieInput& movie : movies) {
        PlannedMovie plan{{movie.movie, OutputFolderOf(movie, options.outFolder), extension}, {}};
        const std::string names =
            OutputFolders::Key(plan.task.folder) + "/" + SplitMovieName(movie.movie);
        const auto [taken, added] = imageNames.emplace(names, movie.movie);
        if (!added) {
            plan.clashesWith = taken->second;
        }
        planned.push_back(std::move(plan));
    }
    return planned;
}

// The image writers of each movie when `moviesAtOnce` are exported side by side: the writers of
// one run shared between them, rounded up so that the cores stay busy while a movie's decoder
// waits. Their memory is bounded anyway by the writer budget, which all movies share.
int WritersPerMovie(int moviesAtOnce) {
    const int writers = ImageWriterPool::OnePerCore();
    return std::max(1, (writers + moviesAtOnce - 1) / std::max(1, moviesAtOnce));
}

// Shared by the pool's threads: the next movie to take, and the end of each.
struct Pool {
    std::atomic<std::size_t> next{0};
    std::mutex mutex;
    std::condition_variable changed;
    std::size_t ended = 0;
};

// The exit status that a movie's ending gives alone.
int ExitStatusOf(const MovieSummary& summary, bool strict) {
    switch (summary.status) {
        case MovieStatus::Done:
        case MovieStatus::AlreadyDone:
            return strict && summary.unreadable.count > 0 ? kExitFailure : kExitSuccess;
        case MovieStatus::Interrupted:
            return kExitInterrupted;
        case MovieStatus::Failed:
        case MovieStatus::Skipped:
            break;
    }
    return kExitFailure;
}

std::string RecordProblem(const std::string& movie, const platform::WriteFailure& failure) {
    return QCoreApplication::translate("batch", "%1: 書き出しの記録を書き込めませんでした: %2 (%3)")
        .arg(QString::fromStdString(movie), QString::fromStdString(failure.path),
             QString::fromStdString(WriteProblemText(failure, "json")))
        .toStdString();
}

// --resume: the movie is skipped when its record says it was done with these settings and its
// files are all there; otherwise it is exported from scratch, what an earlier export of it left
// cleared once its folder is ready, its record written as started before the first image and as
// done last.
MovieSummary ExportWithRecord(MovieTask task, const BatchOptions& options, OutputFolders& folders,
                              const std::atomic<bool>& stop, MovieProgress& progress,
                              MessageLog& log, const QJsonObject& settings) {
    const std::string digest = SettingsDigest(settings);
    const std::string recordPath = CompletionRecordPath(task.folder, task.movie);
    const std::optional<CompletionRecord> record = ReadCompletionRecord(recordPath);
    if (record && IsComplete(*record, digest, task.folder)) {
        MovieSummary summary{task.movie, task.folder, MovieStatus::AlreadyDone};
        for (const CompletionRecord::Image& image : record->images) {
            summary.written.push_back(image.frame);
        }
        summary.images = static_cast<int>(summary.written.size());
        summary.unreadable = record->unreadable;
        return summary;
    }
    // Once the folder has been judged (the earlier export's files passed over): a folder that
    // is refused keeps the earlier export as it was.
    task.folderReady = [&] {
        if (record) {
            if (const int left = ClearEarlierExport(*record, task.folder, task.movie); left > 0) {
                log.Add(QCoreApplication::translate(
                            "batch", "%1: 前回の書き出しのファイルを削除できません (%n 個): %2",
                            nullptr, left)
                            .arg(QString::fromStdString(task.movie),
                                 QString::fromStdString(task.folder))
                            .toStdString());
                return false;
            }
        }
        ClearAbandonedTemporaries(task.folder);
        CompletionRecord started;
        started.settings = settings;
        started.digest = digest;
        if (const auto failure = WriteCompletionRecord(recordPath, started)) {
            log.Add(RecordProblem(task.movie, *failure));
            return false;
        }
        return true;
    };
    MovieSummary summary = ExportMovie(task, options, folders, stop, progress, log);
    if (summary.status == MovieStatus::Done) {
        const std::string list =
            options.listFrames ? FrameListPath("", SplitMovieName(task.movie)) : std::string();
        if (const auto failure = WriteCompletionRecord(
                recordPath,
                DoneRecord(settings, task.folder, summary.written, list, summary.unreadable))) {
            log.Add(RecordProblem(task.movie, *failure));
            summary.status = MovieStatus::Failed;
        }
    }
    return summary;
}

// Tells the movies' starts, progress and ends as JSON lines, each once and in that order.
class JsonAnnouncer {
public:
    JsonAnnouncer(JsonProgress& json, const std::vector<PlannedMovie>& planned,
                  const std::vector<MovieProgress>& progress,
                  const std::vector<MovieSummary>& summaries, const std::vector<int>& exits)
        : m_json(json),
          m_planned(planned),
          m_progress(progress),
          m_summaries(summaries),
          m_exits(exits),
          m_told(planned.size(), Told::Nothing) {}

    void Tell(Clock::time_point now) {
        for (std::size_t i = 0; i < m_planned.size(); ++i) {
            const int state = m_progress[i].state;
            const int index = static_cast<int>(i);
            if (state == MovieProgress::Waiting || m_told[i] == Told::End) {
                continue;
            }
            if (m_told[i] == Told::Nothing) {
                m_json.Start(index, m_planned[i].task.movie, m_planned[i].task.folder);
                m_told[i] = Told::Start;
            }
            if (state == MovieProgress::Walking) {
                m_json.Progress(index, m_planned[i].task.movie, m_progress[i].Figures(now));
            } else if (state == MovieProgress::Ended) {
                const MovieSummary& summary = m_summaries[i];
                ProgressFigures figures = m_progress[i].Figures(now);
                figures.walked = summary.walked;
                figures.seconds = summary.seconds;
                m_json.End(index, summary, figures, m_exits[i]);
                m_told[i] = Told::End;
            }
        }
    }

private:
    enum class Told { Nothing, Start, End };
    JsonProgress& m_json;
    const std::vector<PlannedMovie>& m_planned;
    const std::vector<MovieProgress>& m_progress;
    const std::vector<MovieSummary>& m_summaries;
    const std::vector<int>& m_exits;
    std::vector<Told> m_told;
};

// How often JSON progress is told: a front end's bar moves smoothly at this rate.
constexpr std::chrono::milliseconds kJsonInterval{250};

}  // namespace

int RunBatch(const BatchOptions& options, std::FILE* out, std::FILE* err,
             ProgressReport::Style style, int columns, const std::atomic<bool>& stop) {
    const QDateTime batchStarted = QDateTime::currentDateTimeUtc();
    std::optional<JsonProgress> json;
    if (options.progress == ProgressFormat::Json) {
        json.emplace(err);
    }
    // Every line on the error stream is a JSON object under --progress json.
    const auto tell = [&](const std::string& message) {
        if (json) {
            json->Message(message);
        } else {
            std::fprintf(err, "%s\n", message.c_str());
            std::fflush(err);
        }
    };
    // Every movie's images take one format, as the dialog's do. The settings file is read only
    // when no format was given, and a warning says when it could not be used.
    std::string extension;
    if (options.extension) {
        extension = *options.extension;
    } else {
        const std::string settingsPath = SettingsFilePath();
        const ImageExtensionSetting setting = ReadImageExtension(settingsPath);
        extension = setting.extension;
        if (const std::string text = SettingsProblemText(setting, settingsPath); !text.empty()) {
            tell("stillpick: " + text);
        }
    }

    const MovieArguments arguments = FindMovies(options.movies, options.recursive);
    for (const std::string& problem : arguments.problems) {
        tell("stillpick: " + problem);
    }
    const std::vector<PlannedMovie> planned = PlanMovies(arguments.movies, options, extension);
    const std::size_t count = planned.size();
    std::vector<MovieProgress> progress(count);
    std::vector<MovieSummary> summaries(count);
    std::vector<int> exits(count, kExitSuccess);
    BatchManifest manifest;
    manifest.movies.resize(count);
    MessageLog log;
    OutputFolders folders(options.earlierImages, extension);
    if (options.resume) {
        folders.PassOverRecordedFiles();
    }
    Pool pool;
    const std::size_t threadCount =
        std::min<std::size_t>(std::max(1, options.jobs), std::max<std::size_t>(count, 1));
    const int writers = WritersPerMovie(static_cast<int>(threadCount));

    auto work = [&] {
        for (std::size_t i = pool.next++; i < count; i = pool.next++) {
            const PlannedMovie& plan = planned[i];
            ManifestMovie& entry = manifest.movies[i];
            entry.started = QDateTime::currentDateTimeUtc();
            entry.settings = MovieSettings(options, extension, plan.task.movie);
            if (plan.clashesWith) {
                log.Add(QCoreApplication::translate(
                            "batch", "%1: %2 と同じ名前の画像になるため書き出しません: %3")
                            .arg(QString::fromStdString(plan.task.movie),
                                 QString::fromStdString(*plan.clashesWith),
                                 QString::fromStdString(plan.task.folder))
                            .toStdString());
                summaries[i] = {plan.task.movie, plan.task.folder, MovieStatus::Skipped};
            } else if (stop) {
                summaries[i] = {plan.task.movie, plan.task.folder, MovieStatus::Interrupted};
            } else {
                MovieTask task = plan.task;
                task.writers = writers;
                summaries[i] = options.resume
                                   ? ExportWithRecord(task, options, folders, stop, progress[i],
                                                      log, entry.settings)
                                   : ExportMovie(task, options, folders, stop, progress[i], log);
            }
            exits[i] = ExitStatusOf(summaries[i], options.strict);
            entry.ended = QDateTime::currentDateTimeUtc();
            progress[i].state = MovieProgress::Ended;
            {
                const std::lock_guard<std::mutex> lock(pool.mutex);
                ++pool.ended;
            }
            pool.changed.notify_all();
        }
    };
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < threadCount; ++i) {
        threads.emplace_back(work);
    }

    ProgressReport report(out, err, style, columns);
    std::optional<JsonAnnouncer> announcer;
    if (json) {
        announcer.emplace(*json, planned, progress, summaries, exits);
    }
    const std::chrono::milliseconds interval = json ? kJsonInterval : report.Interval();
    for (std::size_t seen = 0;;) {
        bool allEnded = false;
        {
            std::unique_lock<std::mutex> lock(pool.mutex);
            // JSON tells each end as it comes.
            pool.changed.wait_for(lock, interval, [&] {
                return pool.ended == count || (announcer && pool.ended != seen);
            });
            seen = pool.ended;
            allEnded = seen == count;
        }
        if (announcer) {
            for (const std::string& message : log.Take()) {
                json->Message(message);
            }
            announcer->Tell(Clock::now());
            if (allEnded) {
                break;
            }
            continue;
        }
        if (allEnded) {
            break;
        }
        std::vector<ProgressReport::Running> running;
        const Clock::time_point now = Clock::now();
        for (std::size_t i = 0; i < count; ++i) {
            if (progress[i].state == MovieProgress::Walking) {
                running.push_back(
                    {SplitMovieName(planned[i].task.movie), progress[i].Figures(now)});
            }
        }
        report.Update(log.Take(), running);
    }
    for (std::thread& thread : threads) {
        thread.join();
    }

    std::vector<std::string> lines;
    bool allWritten = arguments.problems.empty();
    for (std::size_t i = 0; i < count; ++i) {
        lines.push_back(SummaryLine(summaries[i]));
        allWritten = allWritten && exits[i] == kExitSuccess;
    }
    std::vector<std::string> messages = log.Take();
    if (stop) {
        messages.push_back(QCoreApplication::translate(
                               "batch", "中断しました。書き出し済みの画像はそのまま残っています")
                               .toStdString());
    }
    int status = stop ? kExitInterrupted : allWritten ? kExitSuccess : kExitFailure;
    if (options.manifest) {
        for (std::size_t i = 0; i < count; ++i) {
            manifest.movies[i].summary = summaries[i];
            manifest.movies[i].exitStatus = exits[i];
        }
        manifest.problems = arguments.problems;
        manifest.interrupted = stop;
        manifest.started = batchStarted;
        manifest.ended = QDateTime::currentDateTimeUtc();
        // The status it tells is the one returned, which a failure to write it makes 1.
        manifest.exitStatus = status;
        if (const auto failure = WriteManifest(*options.manifest, manifest)) {
            messages.push_back(QCoreApplication::translate(
                                   "batch", "一覧 (--manifest) を書き込めませんでした: %1 (%2)")
                                   .arg(QString::fromStdString(failure->path),
                                        QString::fromStdString(WriteProblemText(*failure, "json")))
                                   .toStdString());
            if (status == kExitSuccess) {
                status = kExitFailure;
            }
        }
    }
    if (json) {
        for (const std::string& message : messages) {
            json->Message(message);
        }
        report.Finish({}, lines);
        json->Finish(status, static_cast<int>(count));
    } else {
        report.Finish(messages, lines);
    }
    return status;
}
