// Running a batch export over its movies.
#include "batch/batch_run.h"

#include <QCoreApplication>
#include <algorithm>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "batch/message_log.h"
#include "batch/movie_export.h"
#include "batch/output_folders.h"
#include "images/image_files.h"
#include "images/image_writer_pool.h"
#include "images/output_folder.h"
#include "images/settings_file.h"
#include "texts/settings_message.h"

namespace {

using Clock = std::chrono::steady_clock;

// The movie's output folder, and the movie it would share its image names with, if any: two
// movies of one name writing into one folder would overwrite each other's images.
struct PlannedMovie {
    MovieTask task;
    std::optional<std::string> clashesWith;
};

std::vector<PlannedMovie> PlanMovies(const BatchOptions& options, const std::string& extension) {
    std::vector<PlannedMovie> planned;
    std::map<std::string, std::string> imageNames;
    for (const std::string& movie : options.movies) {
        PlannedMovie plan{
            {movie, options.outFolder.value_or(ProposeOutputFolder(movie)), extension}, {}};
        const std::string names =
            OutputFolders::Key(plan.task.folder) + "/" + SplitMovieName(movie);
        const auto [taken, added] = imageNames.emplace(names, movie);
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

}  // namespace

int RunBatch(const BatchOptions& options, std::FILE* out, std::FILE* err,
             ProgressReport::Style style, int columns, const std::atomic<bool>& stop) {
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
            std::fprintf(err, "stillpick: %s\n", text.c_str());
        }
    }

    const std::vector<PlannedMovie> planned = PlanMovies(options, extension);
    const std::size_t count = planned.size();
    std::vector<MovieProgress> progress(count);
    std::vector<MovieSummary> summaries(count);
    MessageLog log;
    OutputFolders folders(options.earlierImages, extension);
    Pool pool;
    const std::size_t threadCount = std::min<std::size_t>(std::max(1, options.jobs), count);
    const int writers = WritersPerMovie(static_cast<int>(threadCount));

    auto work = [&] {
        for (std::size_t i = pool.next++; i < count; i = pool.next++) {
            const PlannedMovie& plan = planned[i];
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
                summaries[i] = ExportMovie(task, options, folders, stop, progress[i], log);
            }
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
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(pool.mutex);
            if (pool.changed.wait_for(lock, report.Interval(),
                                      [&] { return pool.ended == count; })) {
                break;
            }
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
    bool allWritten = true;
    for (const MovieSummary& summary : summaries) {
        lines.push_back(SummaryLine(summary));
        allWritten = allWritten && summary.status == MovieStatus::Done &&
                     !(options.strict && summary.unreadable.count > 0);
    }
    std::vector<std::string> messages = log.Take();
    if (stop) {
        messages.push_back(QCoreApplication::translate(
                               "batch", "中断しました。書き出し済みの画像はそのまま残っています")
                               .toStdString());
    }
    report.Finish(messages, lines);
    if (stop) {
        return kExitInterrupted;
    }
    return allWritten ? kExitSuccess : kExitFailure;
}
