// Exporting one movie of a batch.
#include "batch/movie_export.h"

#include <optional>

#include "batch/frame_range.h"
#include "export/frame_walk.h"
#include "export/image_files.h"
#include "export/image_target.h"
#include "source/movie_capture.h"

namespace {

using Clock = std::chrono::steady_clock;

// How often a wait for the frame table looks at the stop request.
constexpr std::chrono::milliseconds kTableWaitSlice{100};

// The walk's progress goes to the report's figures; frames are not shown anywhere.
class ProgressDisplay final : public WalkDisplay {
public:
    explicit ProgressDisplay(MovieProgress& progress) : m_progress(progress) {}
    void ShowFrame(const cv::Mat&) override {}
    // Called once for every frame kept, just before it is written.
    void ShowText(std::string) override { ++m_progress.images; }
    void RepaintBar() override {}

private:
    MovieProgress& m_progress;
};

// The image that could not be written and why, when the walk met one.
struct WriteFailure {
    std::string file;
    std::string reason;
};

// The one place that learns from the walk's result whether an image failed. The walk does not
// report failed writes yet: every kept frame counts as written.
std::optional<WriteFailure> WriteFailureOf(const WalkResult&) {
    return std::nullopt;
}

}  // namespace

ProgressFigures MovieProgress::Figures(Clock::time_point now) const {
    ProgressFigures figures;
    figures.images = images;
    const int start = first;
    figures.total = endMark - start;
    figures.walked = state >= Walking ? std::min(position - start, figures.total) : 0;
    if (state >= Walking) {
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
    if (!capture.Open(task.movie)) {
        log.Add("動画ファイルを開けません: " + task.movie);
        return summary;
    }
    // The whole movie's last frame is known once its frames have been counted.
    while (!capture.WaitForFrameTable(kTableWaitSlice)) {
        if (stop) {
            summary.status = MovieStatus::Interrupted;
            return summary;
        }
    }
    const int frameCount = capture.FrameCount();
    const std::optional<FrameSpan> span =
        SpanOfMovie(options.fromFrame, options.toFrame, frameCount);
    if (!span) {
        log.Add(task.movie + ": 書き出すフレームがありません (フレーム数 " +
                std::to_string(frameCount) + ", --from " +
                std::to_string(options.fromFrame.value_or(0)) + ")");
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

    const int step = StepForMovie(options, capture.Fps());
    const std::atomic<int> startMark{span->first};
    const std::atomic<int> fastMode{options.fastMode ? 1 : 0};
    std::atomic<bool> saveNow{false};
    const WalkShared shared{startMark, progress.position, fastMode, stop, saveNow};
    ImageFileTarget target(task.folder + "/", SplitMovieName(task.movie));
    ProgressDisplay display(progress);

    const WalkRange range = WalkRangeOf(*span, step);
    progress.first = range.firstFrame;
    progress.position = range.firstFrame;
    progress.endMark = range.endMark;
    const Clock::time_point began = Clock::now();
    progress.walkStarted = began.time_since_epoch().count();
    progress.state = MovieProgress::Walking;
    const WalkResult result = WalkFrames(capture, range, shared, target, display);
    summary.seconds = std::chrono::duration<double>(Clock::now() - began).count();
    summary.images = result.kept;
    summary.walked = std::min(result.lastIndex, range.endMark) - range.firstFrame;

    if (const std::optional<WriteFailure> failure = WriteFailureOf(result)) {
        log.Add(task.movie + ": 画像を書き込めません: " + failure->file + " (" + failure->reason +
                ")");
        summary.images = std::max(0, result.kept - 1);
        return summary;
    }
    summary.status =
        result.lastIndex < range.endMark && stop ? MovieStatus::Interrupted : MovieStatus::Done;
    return summary;
}
