// The window on real X screens of the sizes and scales people use: whole on the screen when it
// opens, every control inside it with its text whole, no strip left behind by a resize; in
// Japanese and in English. Each case runs its own X server and the window in a probe program,
// which saves a screenshot beside the test.
#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QRect>
#include <QStringList>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/event_wait.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_movie.h"

namespace {

struct ScreenCase {
    int width;
    int height;
    const char* scale;
    const char* language;  // "ja" or "en"
};

// An X server on a display number it picks itself; stopped with the object.
class XServer {
public:
    XServer(int width, int height) {
        m_process.setProgram(QStringLiteral("Xvfb"));
        m_process.setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"),
                                QStringLiteral("-screen"), QStringLiteral("0"),
                                QStringLiteral("%1x%2x24").arg(width).arg(height),
                                QStringLiteral("-dpi"), QStringLiteral("96"),
                                QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        m_process.start();
        if (!m_process.waitForStarted()) {
            return;
        }
        // The server writes its display number once it accepts clients.
        while (!m_output.contains('\n') &&
               m_process.waitForReadyRead(testing_support::kEventWaitMs)) {
            m_output += m_process.readAllStandardOutput();
        }
        m_display = QString::fromUtf8(m_output).trimmed();
    }
    ~XServer() {
        m_process.terminate();
        m_process.waitForFinished(testing_support::kEventWaitMs);
    }
    // ":N", or empty when the server did not start.
    QString Display() const { return m_display.isEmpty() ? QString() : ":" + m_display; }

private:
    QProcess m_process;
    QByteArray m_output;
    QString m_display;
};

struct Control {
    int id = 0;
    QRect rect;
    QSize needs;
    bool label = false;
    std::string text;
};

struct ProbeReport {
    QRect screen;
    QRect frame;
    QRect client;
    std::vector<Control> controls;
    // The file dialog's and the question's frames, and their controls (by the modal's name).
    std::map<std::string, QRect> modals;
    std::vector<std::pair<std::string, Control>> modalControls;
    int staleAtOpen = -1;
    std::vector<int> staleAfterResize;
    bool done = false;
    std::string output;
};

QRect ReadRect(std::istringstream& line) {
    int x = 0, y = 0, w = 0, h = 0;
    line >> x >> y >> w >> h;
    return {x, y, w, h};
}

ProbeReport ReadReport(const std::string& output) {
    ProbeReport report;
    report.output = output;
    std::istringstream lines(output);
    std::string text;
    while (std::getline(lines, text)) {
        std::istringstream line(text);
        std::string kind;
        line >> kind;
        if (kind == "screen") {
            report.screen = ReadRect(line);
        } else if (kind == "frame") {
            report.frame = ReadRect(line);
        } else if (kind == "client") {
            report.client = ReadRect(line);
        } else if (kind == "control") {
            Control control;
            line >> control.id;
            control.rect = ReadRect(line);
            int needsWidth = 0, needsHeight = 0, label = 0;
            line >> needsWidth >> needsHeight >> label;
            control.needs = QSize(needsWidth, needsHeight);
            control.label = label != 0;
            std::getline(line, control.text);
            report.controls.push_back(control);
        } else if (kind.rfind("modal_", 0) == 0 && kind != "modal_control") {
            report.modals[kind.substr(6)] = ReadRect(line);
        } else if (kind == "modal_control") {
            std::string modal;
            line >> modal;
            Control control;
            control.rect = ReadRect(line);
            int needsWidth = 0, needsHeight = 0;
            line >> needsWidth >> needsHeight;
            control.needs = QSize(needsWidth, needsHeight);
            std::getline(line, control.text);
            report.modalControls.emplace_back(modal, control);
        } else if (kind == "stale_at_open") {
            line >> report.staleAtOpen;
        } else if (kind == "stale_after_resize") {
            int w = 0, h = 0, rows = -1;
            line >> w >> h >> rows;
            report.staleAfterResize.push_back(rows);
        } else if (kind == "done") {
            report.done = true;
        }
    }
    return report;
}

// Where a control shows something: a label its text, any other control its rectangle.
QRect Occupied(const Control& control) {
    if (control.label) {
        return QRect(control.rect.topLeft(), control.needs);
    }
    return control.rect;
}

class WindowFit : public ::testing::TestWithParam<ScreenCase> {};

// Runs the probe on an X server of the case's size, at its scale and in its language; `more`
// are further arguments for the probe.
ProbeReport RunProbe(const ScreenCase& screen, const QStringList& more = {}) {
    ProbeReport failed;
    testing_support::TempFolder temp;
    const std::filesystem::path movie = testing_support::WriteIndexedMovie(
        temp.Path(), "flight", {.frames = 30, .width = 640, .height = 360});
    XServer server(screen.width, screen.height);
    if (server.Display().isEmpty()) {
        failed.output = "Xvfb did not start";
        return failed;
    }

    const QString name = QStringLiteral("%1_%2x%3_%4%5")
                             .arg(QString::fromUtf8(screen.language))
                             .arg(screen.width)
                             .arg(screen.height)
                             .arg(QString::fromUtf8(screen.scale))
                             .arg(more.isEmpty() ? QString() : QStringLiteral("_dialogs"));
    QDir().mkpath(QStringLiteral(WINDOW_FIT_SHOTS));
    const QString screenShot = QStringLiteral(WINDOW_FIT_SHOTS "/%1.png").arg(name);
    const QString windowShot = QStringLiteral(WINDOW_FIT_SHOTS "/%1_window.png").arg(name);
    QDir().mkpath(QString::fromStdString((temp.Path() / "config").string()));

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* variable : {"LANGUAGE", "LC_MESSAGES", "LANG", "WAYLAND_DISPLAY",
                                 "QT_SCREEN_SCALE_FACTORS", "QT_AUTO_SCREEN_SCALE_FACTOR"}) {
        environment.remove(QString::fromUtf8(variable));
    }
    environment.insert(QStringLiteral("LC_ALL"), std::string(screen.language) == "en"
                                                     ? QStringLiteral("en_US.UTF-8")
                                                     : QStringLiteral("ja_JP.UTF-8"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("DISPLAY"), server.Display());
    environment.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::fromUtf8(screen.scale));
    // Nothing remembered from another start.
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"),
                       QString::fromStdString((temp.Path() / "config").string()));
    QProcess probe;
    probe.setProcessEnvironment(environment);
    probe.start(QStringLiteral(WINDOW_FIT_PROBE),
                QStringList{QString::fromStdString(movie.string()), screenShot, windowShot} + more);
    if (!probe.waitForStarted() || !probe.waitForFinished(testing_support::kEventWaitMs)) {
        failed.output = "the probe did not start or end";
        return failed;
    }
    ProbeReport report = ReadReport(probe.readAllStandardOutput().toStdString());
    report.output += probe.readAllStandardError().toStdString();
    return report;
}

TEST_P(WindowFit, WholeOnTheScreenWithEveryTextWhole) {
    const ProbeReport report = RunProbe(GetParam());
    ASSERT_TRUE(report.done) << report.output;
    SCOPED_TRACE(report.output);

    // The whole window, its frame included, lies on the screen's free area.
    EXPECT_TRUE(report.screen.contains(report.frame)) << "frame beyond the screen";
    EXPECT_TRUE(report.frame.contains(report.client));
    ASSERT_GE(report.controls.size(), 20u);
    for (const Control& control : report.controls) {
        SCOPED_TRACE("control " + std::to_string(control.id) + control.text);
        EXPECT_TRUE(report.client.contains(control.rect)) << "beyond the window";
        EXPECT_LE(control.needs.width(), control.rect.width()) << "text cut";
        EXPECT_LE(control.needs.height(), control.rect.height()) << "text cut";
    }
    // No control covers another's text. The unit button sits over the end of the interval's
    // label, beyond its text; the view and the bar are drawn over by nothing.
    for (std::size_t a = 0; a < report.controls.size(); ++a) {
        for (std::size_t b = a + 1; b < report.controls.size(); ++b) {
            const Control& one = report.controls[a];
            const Control& other = report.controls[b];
            EXPECT_FALSE(Occupied(one).intersects(Occupied(other)))
                << one.id << one.text << " overlaps " << other.id << other.text;
        }
    }
    // The screen shows what the window draws, when it opens and after each resize.
    EXPECT_EQ(report.staleAtOpen, 0);
    ASSERT_EQ(report.staleAfterResize.size(), 2u);
    EXPECT_EQ(report.staleAfterResize[0], 0) << "strip left after making the window smaller";
    EXPECT_EQ(report.staleAfterResize[1], 0) << "strip left after making the window larger";
}

// The file dialog and the earlier-images question on the smallest screen at the largest scale:
// whole on the screen, every button's text whole; in Japanese and in English.
TEST(DialogFit, TheFileDialogAndTheQuestionFitAtScaleTwo) {
    for (const char* language : {"ja", "en"}) {
        SCOPED_TRACE(language);
        const ProbeReport report =
            RunProbe({1366, 768, "2", language}, {QStringLiteral("--dialogs")});
        ASSERT_TRUE(report.done) << report.output;
        SCOPED_TRACE(report.output);
        ASSERT_EQ(report.modals.size(), 2u);
        for (const auto& [name, frame] : report.modals) {
            EXPECT_TRUE(report.screen.contains(frame)) << name << " beyond the screen";
        }
        int buttons = 0;
        for (const auto& [name, control] : report.modalControls) {
            SCOPED_TRACE(name + control.text);
            EXPECT_TRUE(report.screen.contains(control.rect)) << "beyond the screen";
            EXPECT_TRUE(report.modals.at(name).contains(control.rect)) << "beyond its window";
            EXPECT_LE(control.needs.width(), control.rect.width()) << "text cut";
            buttons += control.text.empty() ? 0 : 1;
        }
        EXPECT_GE(buttons, 5);
    }
}

std::string CaseName(const ::testing::TestParamInfo<ScreenCase>& info) {
    std::string scale = info.param.scale;
    for (char& c : scale) {
        if (c == '.') {
            c = '_';
        }
    }
    return std::string(info.param.language) + "_" + std::to_string(info.param.width) + "x" +
           std::to_string(info.param.height) + "_at_" + scale;
}

INSTANTIATE_TEST_SUITE_P(
    ScreensAndScales, WindowFit,
    ::testing::Values(ScreenCase{1366, 768, "1", "ja"}, ScreenCase{1366, 768, "1.5", "ja"},
                      ScreenCase{1366, 768, "2", "ja"}, ScreenCase{1600, 1000, "1", "ja"},
                      ScreenCase{1600, 1000, "1.5", "ja"}, ScreenCase{1600, 1000, "2", "ja"},
                      ScreenCase{1366, 768, "1", "en"}, ScreenCase{1366, 768, "1.5", "en"},
                      ScreenCase{1366, 768, "2", "en"}, ScreenCase{1600, 1000, "1", "en"},
                      ScreenCase{1600, 1000, "1.5", "en"}, ScreenCase{1600, 1000, "2", "en"}),
    CaseName);

}  // namespace
