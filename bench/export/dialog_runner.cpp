// Runs in the real dialog, timed, with the processor time of each thread.
#include "bench/export/dialog_runner.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTest>
#include <QTimer>
#include <cstdio>

#include "app/app_globals.h"
#include "bench/export/bench_report.h"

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

}  // namespace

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

}  // namespace bench
