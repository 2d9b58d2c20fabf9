// Runs in the real dialog, timed, with the processor time of each thread.
#include "bench/export/dialog_runner.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

#include <sys/stat.h>

#include "app/app_globals.h"
#include "bench/export/bench_report.h"
#include "res/resource.h"

namespace bench {
namespace {

// Counts a widget's paints.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject* watched, QEvent* event) override {
        paints += event->type() == QEvent::Paint ? 1 : 0;
        return QObject::eventFilter(watched, event);
    }
};

// Notes when the view paints a frame that a run has handed over: each one is painted once, at
// once, when the dialog takes it.
class FrameWatch : public QObject {
public:
    explicit FrameWatch(const CStillpickDlg& dialog) : m_dialog(dialog) {}
    std::vector<Clock::time_point> frames;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            const uchar* data = m_dialog.m_view.Image().data;
            // A repaint of the same frame (an expose) is no new frame.
            if (data != m_last || frames.empty()) {
                frames.push_back(Clock::now());
            }
            m_last = data;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    const CStillpickDlg& m_dialog;
    const uchar* m_last = nullptr;
};

// The newest modification time of the files in a folder, and their count.
struct FolderFiles {
    int files = 0;
    std::chrono::system_clock::time_point newest;
};

FolderFiles FilesIn(const std::filesystem::path& folder) {
    FolderFiles found;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        struct stat status {};
        if (!entry.is_regular_file() || ::stat(entry.path().c_str(), &status) != 0) {
            continue;
        }
        ++found.files;
        const auto modified = std::chrono::system_clock::time_point(
            std::chrono::duration_cast<std::chrono::system_clock::duration>(
                std::chrono::seconds(status.st_mtim.tv_sec) +
                std::chrono::nanoseconds(status.st_mtim.tv_nsec)));
        found.newest = std::max(found.newest, modified);
    }
    return found;
}

// Replaces a field's text as a user types it.
void TypeInto(QWidget* field, const std::string& text) {
    auto* edit = qobject_cast<QLineEdit*>(field);
    if (edit == nullptr) {
        std::fprintf(stderr, "no text field\n");
        return;
    }
    edit->setFocus(Qt::TabFocusReason);
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, QString::fromStdString(text));
}

}  // namespace

double LastImageSeconds(const std::filesystem::path& folder,
                        std::chrono::system_clock::time_point start, int* images) {
    const FolderFiles found = FilesIn(folder);
    if (images != nullptr) {
        *images = found.files;
    }
    return std::chrono::duration<double>(found.newest - start).count();
}

DialogRunner::DialogRunner(const std::filesystem::path& movie, const std::filesystem::path& folder,
                           pid_t xServer)
    : m_folder(folder), m_xServer(xServer) {
    std::filesystem::create_directories(m_folder);
    m_dialog.Create();
    m_dialog.show();
    m_dialog.activateWindow();
    if (!QTest::qWaitForWindowExposed(&m_dialog)) {
        std::fprintf(stderr, "the dialog was not shown\n");
    }
    std::fprintf(stderr, "%s: preview %dx%d\n", qPrintable(QGuiApplication::platformName()),
                 m_dialog.m_view.width(), m_dialog.m_view.height());
    m_dialog.m_moviePath = movie.string();
    m_dialog.UpdateData(false);
    m_dialog.OpenMovie();
    // The capture reads the movie's frame table on a thread of its own once it is opened; the
    // runs are measured after that.
    const Clock::time_point start = Clock::now();
    RunEventsUntil([&] { return g_capture.FrameTableComplete() || SecondsSince(start) > 60; });
}

RunFigures DialogRunner::Run(int first, int last, int interval, int fastMode) {
    const std::filesystem::path out = m_folder / ("run" + std::to_string(++m_runs));
    // Images a run cut short left there would stop this one at the earlier-images question.
    std::filesystem::remove_all(out);
    m_dialog.m_outputFolder = out.string();
    m_dialog.m_interval = interval;
    m_dialog.m_fastMode = fastMode;
    m_dialog.m_bar.m_startFrame = first;
    m_dialog.m_bar.m_endFrame = last;
    m_dialog.UpdateData(false);
    ThreadCpuSampler sampler(m_xServer);
    RunFigures figures;
    PaintCounter previewPaints;
    m_dialog.m_view.installEventFilter(&previewPaints);
    sampler.Start();
    const Clock::time_point begin = Clock::now();
    m_dialog.OnStartExport();
    RunEventsUntilEvent(&m_dialog, WM_EXPORT_ENDED,
                        [&] { return !g_exporting && !m_dialog.HasWorker(); });
    figures.seconds = SecondsSince(begin);
    figures.cpu = sampler.Stop();
    figures.wait = sampler.Waits();
    figures.codecSameCore = sampler.CodecSameCoreShare();
    m_dialog.m_view.removeEventFilter(&previewPaints);
    figures.previewPaints = previewPaints.paints;
    QCoreApplication::processEvents();
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(out, error)) {
        figures.images += entry.is_regular_file() ? 1 : 0;
    }
    std::filesystem::remove_all(out);
    return figures;
}

RunFigures DialogRunner::RunByControls(int interval, bool fastMode, std::optional<int> last) {
    const std::filesystem::path out = m_folder / ("run" + std::to_string(++m_runs));
    std::filesystem::remove_all(out);
    m_dialog.m_bar.m_startFrame = 0;
    m_dialog.m_bar.m_endFrame = last.value_or(m_dialog.m_bar.m_maxFrame);
    m_dialog.UpdateData(false);
    TypeInto(m_dialog.GetDlgItem(IDC_OUTPUT_FOLDER), out.string());
    TypeInto(m_dialog.GetDlgItem(IDC_INTERVAL), std::to_string(interval));
    auto* fast = m_dialog.DlgItem<QAbstractButton>(IDC_FAST_MODE);
    if (fast->isChecked() != fastMode) {
        QTest::mouseClick(fast, Qt::LeftButton);
    }
    auto* start = m_dialog.DlgItem<QAbstractButton>(IDC_START_EXPORT);
    QCoreApplication::processEvents();
    ThreadCpuSampler sampler(m_xServer);
    RunFigures figures;
    FrameWatch watch(m_dialog);
    m_dialog.m_view.installEventFilter(&watch);
    sampler.Start();
    const auto clickedAt = std::chrono::system_clock::now();
    const Clock::time_point begin = Clock::now();
    QTest::mouseClick(start, Qt::LeftButton);
    if (!g_exporting && !m_dialog.HasWorker()) {
        std::fprintf(stderr, "the start button started no run\n");
    }
    RunEventsUntilEvent(&m_dialog, WM_EXPORT_ENDED,
                        [&] { return !g_exporting && !m_dialog.HasWorker(); });
    const double ended = SecondsSince(begin);
    figures.cpu = sampler.Stop();
    figures.wait = sampler.Waits();
    figures.codecSameCore = sampler.CodecSameCoreShare();
    m_dialog.m_view.removeEventFilter(&watch);
    figures.seconds = LastImageSeconds(out, clickedAt, &figures.images);
    figures.previewFrames = static_cast<int>(watch.frames.size());
    Clock::time_point previous = begin;
    for (const Clock::time_point frame : watch.frames) {
        figures.longestWithoutFrame = std::max(
            figures.longestWithoutFrame, std::chrono::duration<double>(frame - previous).count());
        previous = frame;
    }
    // Up to the last image, or the run's end when the clocks disagree.
    const double runEnd = figures.seconds > 0.0 ? std::min(figures.seconds, ended) : ended;
    figures.longestWithoutFrame =
        std::max(figures.longestWithoutFrame,
                 runEnd - std::chrono::duration<double>(previous - begin).count());
    QCoreApplication::processEvents();
    std::filesystem::remove_all(out);
    return figures;
}

}  // namespace bench
