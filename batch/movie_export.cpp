// Exporting one movie of a batch.
#include "batch/movie_export.h"

#include <QCoreApplication>
#include <algorithm>
#include <optional>

#include "batch/frame_range.h"
#include "images/image_export.h"
#include "images/image_files.h"
#include "source/movie_capture.h"
#include "texts/open_problem_text.h"
#include "texts/unreadable_text.h"
#include "texts/write_problem_text.h"
#include "walk/frame_walk.h"

namespace {

using Clock = std::chrono::steady_clock;

// The walk's progress goes to the report's figures; frames are not shown anywhere.
class ProgressDisplay final : public WalkDisplay {
public:
    explicit ProgressDisplay(MovieProgress& progress) : m_progress(progress) {}
    // No frame is ever converted only to be shown.
    bool WantsFrame(bool) override { return false; }
    void ShowFrame(cv::Mat&&) override {}
    // Called once for every image written.
    void ShowProgress(const WalkProgress& progress) override { m_progress.images = progress.count; }
    void RepaintBar() override {}

private:
    MovieProgress& m_progress;
};

}  // namespace

ProgressFigures MovieProgress::Figures(Clock::time_point now) const {
    ProgressFigures figures;
    figures.images = images;
    const int start = first;
    figures.total = last - start + 1;
    if (state >= Walking) {
        figures.walked = std::clamp(position - start, 0, figures.total);
        const Clock::time_point began{Clock::duration(walkStarted.load())};
        figures.seconds = std::chrono::duration<double>(now - began).count();
    }
    return figures;
}

MovieSummary ExportMovie(const MovieTask& task, const BatchOptions& options, OutputFolders& folders,
                         const std::atomic<bool>& stop, MovieProgress& progress, MessageLog& log) {
    MovieSummary summary{task.movie, task.folder, MovieStatus::Failed};
    progress.state = MovieProgress::Opening;
    MovieCapture capture;
    // A stop cuts a slow read short, the opening's too.
    capture.SetInterruptFlag(&stop);
    if (const OpenProblem problem = capture.Open(task.movie); problem != OpenProblem::None) {
        if (stop) {
            summary.status = MovieStatus::Interrupted;
            return summary;
        }
        log.Add(QCoreApplication::translate("batch", "動画ファイルを開けません: %1 (%2)")
                    .arg(QString::fromStdString(task.movie),
                         QString::fromStdString(TranslatedOpenProblemText(problem)))
                    .toStdString());
        return summary;
    }
    // The whole movie's last frame is known once its frames have been counted.
    if (!WaitForFrameTable(capture, stop)) {
        summary.status = MovieStatus::Interrupted;
        return summary;
    }
    const int frameCount = capture.FrameCount();
    // Times on the clock as the frames they name; a movie whose times are not known has its
    // frames where the rate it states puts them.
    std::shared_ptr<const FrameTimes> times = capture.Times();
    if (times == nullptr) {
        times = capture.TimesOrStated();
    }
    const FramesAsked asked = FramesAskedOf(options, *times, frameCount);
    if (!asked.problem.empty()) {
        log.Add(task.movie + ": " + asked.problem);
        return summary;
    }
    const std::optional<FrameSpan> span = SpanOfMovie(asked.from, asked.to, frameCount);
    if (!span) {
        log.Add(QCoreApplication::translate(
                    "batch", "%1: 書き出すフレームがありません (フレーム数 %2, --from %3)")
                    .arg(QString::fromStdString(task.movie), QString::number(frameCount),
                         QString::number(options.fromFrame.value_or(0)))
                    .toStdString());
        return summary;
    }

    const OutputFolders::Answer folder = folders.Prepare(task.folder);
    if (!folder.message.empty()) {
        log.Add(task.movie + ": " + folder.message);
    }
    if (folder.outcome != OutputFolders::Outcome::Ready) {
        summary.status = folder.outcome == OutputFolders::Outcome::EarlierImages
                             ? MovieStatus::Skipped
                             : MovieStatus::Failed;
        return summary;
    }
    if (task.folderReady && !task.folderReady()) {
        return summary;
    }

    const int step = StepForMovie(options, capture.Fps());
    const std::atomic<int> startMark{span->first};
    const std::atomic<int> fastMode{options.fastMode ? 1 : 0};
    std::atomic<bool> saveNow{false};
    const WalkShared shared{startMark, progress.position, fastMode, stop, saveNow};
    const ImageExport images{task.folder + "/", SplitMovieName(task.movie),
                             task.extension,    options.encoding,
                             task.writers,      options.names,
                             options.listFrames};
    ProgressDisplay display(progress);

    progress.first = span->first;
    progress.last = span->last;
    progress.position = span->first;
    const Clock::time_point began = Clock::now();
    progress.walkStarted = began.time_since_epoch().count();
    progress.state = MovieProgress::Walking;
    WalkRange range =
        WalkRangeOf(*span, step, ClockForMovie(options, capture.Times()), options.pick);
    range.listed = ListedFramesOf(options, *times, *span, asked.placed);
    const ImageExportOutcome exported =
        ExportImages(images, capture, stop, [&](ImageFileTarget& target) {
            return WalkFrames(capture, range, shared, target, display);
        });
    const WalkResult& result = exported.walk;
    summary.seconds = std::chrono::duration<double>(Clock::now() - began).count();
    summary.images = exported.written;
    summary.written = exported.frames;
    summary.walked = std::min(result.lastIndex, span->last + 1) - span->first;
    summary.unreadable = result.unreadable;
    if (result.unreadable.count > 0) {
        log.Add(QCoreApplication::translate("batch", "警告: %1: %2")
                    .arg(QString::fromStdString(task.movie),
                         QString::fromStdString(UnreadableFramesText(result.unreadable)))
                    .toStdString());
    }

    // An image that a writer finished after a stop may have failed after the walk ended.
    const std::optional<platform::WriteFailure>& failure = exported.failure;
    // The list names what is on disk, whatever ended the walk.
    const std::optional<platform::WriteFailure>& listFailure = exported.listFailure;
    if (failure) {
        log.Add(QCoreApplication::translate("batch", "%1: 画像を書き出せませんでした: %2 (%3)")
                    .arg(QString::fromStdString(task.movie), QString::fromStdString(failure->path),
                         QString::fromStdString(WriteProblemText(*failure, task.extension)))
                    .toStdString());
    }
    if (listFailure) {
        log.Add(QCoreApplication::translate("batch",
                                            "%1: フレームの一覧を書き出せませんでした: %2 (%3)")
                    .arg(QString::fromStdString(task.movie),
                         QString::fromStdString(listFailure->path),
                         QString::fromStdString(WriteProblemText(*listFailure, "csv")))
                    .toStdString());
    }
    if (failure || listFailure) {
        return summary;
    }
    // Stopped before the last frame was read: the images written so far are whole.
    summary.status =
        stop && result.lastIndex <= span->last ? MovieStatus::Interrupted : MovieStatus::Done;
    return summary;
}
