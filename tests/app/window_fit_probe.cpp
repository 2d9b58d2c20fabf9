// Starts the main dialog as the program does, on the display and at the scale the environment
// names, with a movie opened; prints the screen's free area, the window and every visible
// control with the room its text needs, saves a screenshot of the screen and one of the window,
// then resizes the window and prints how many rows of the screen still differ from the window's
// own drawing. Run by window_fit_test under an X server of its own.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <string>

#include "app/remembered_choices.h"
#include "app/stillpick_app.h"
#include "app/stillpick_dlg.h"
#include "platform/prompts.h"
#include "tests/support/dialog_waits.h"
#include "tests/support/event_wait.h"

namespace {

// The room the control's text needs in the control's own font: width and height.
QSize TextNeeds(const QWidget& widget) {
    const QFontMetrics metrics = widget.fontMetrics();
    if (const auto* check = qobject_cast<const QCheckBox*>(&widget)) {
        // The box and the text beside it; the box's focus margins need not fit.
        const int box = check->style()->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, check);
        return {check->sizeHint().width(), std::max(box, metrics.height())};
    }
    if (const auto* button = qobject_cast<const QPushButton*>(&widget)) {
        // The caption is drawn inside the frame and the default button's indicator.
        const QStyle* style = button->style();
        const int inset =
            2 * (style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button) +
                 style->pixelMetric(QStyle::PM_ButtonDefaultIndicator, nullptr, button));
        return {metrics.horizontalAdvance(button->text()) + inset, metrics.height()};
    }
    if (const auto* label = qobject_cast<const QLabel*>(&widget)) {
        if (label->text().isEmpty()) {
            return {0, 0};
        }
        const QRect bounds = metrics.boundingRect(QRect(0, 0, 10000, 10000),
                                                  Qt::AlignLeft | Qt::AlignTop, label->text());
        return bounds.size();
    }
    if (qobject_cast<const QLineEdit*>(&widget) != nullptr) {
        return {0, metrics.height()};
    }
    return {0, 0};
}

void PrintRect(const char* what, const QRect& rect) {
    std::printf("%s %d %d %d %d\n", what, rect.x(), rect.y(), rect.width(), rect.height());
}

void PrintControls(const CStillpickDlg& dialog) {
    for (QWidget* widget : dialog.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!widget->isVisibleTo(&dialog)) {
            continue;
        }
        const int id = widget->property("stillpickControlId").toInt();
        const QRect global(widget->mapToGlobal(QPoint(0, 0)), widget->size());
        const QSize needs = TextNeeds(*widget);
        QString text;
        if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
            text = button->text();
        } else if (const auto* label = qobject_cast<const QLabel*>(widget)) {
            text = label->text();
        }
        const bool isLabel = qobject_cast<const QLabel*>(widget) != nullptr;
        std::printf("control %d %d %d %d %d %d %d %d %s\n", id, global.x(), global.y(),
                    global.width(), global.height(), needs.width(), needs.height(), isLabel ? 1 : 0,
                    text.replace(QLatin1Char('\n'), QLatin1Char('|')).toUtf8().constData());
    }
}

// The rows of the window on the screen in which a pixel differs from the window's own drawing:
// what a repaint left behind, down to a strip one device pixel high at the edge of a control.
// The caller asks again until none differs, so a difference that passes (a text cursor blinking
// between the two grabs) does not count.
int RowsDifferingOnScreen(CStillpickDlg& dialog) {
    QScreen* screen = dialog.screen();
    const QRect client = dialog.geometry();
    const QImage shown =
        screen->grabWindow(0, client.x(), client.y(), client.width(), client.height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    const QImage drawn = dialog.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const int width = std::min(shown.width(), drawn.width());
    const int height = std::min(shown.height(), drawn.height());
    int rows = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const QRgb a = shown.pixel(x, y);
            const QRgb b = drawn.pixel(x, y);
            if (std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
                    std::abs(qBlue(a) - qBlue(b)) >
                48) {
                ++rows;
                break;
            }
        }
    }
    return rows;
}

// Waits until the screen shows the window as it draws itself; the rows still differing then.
int WaitForScreenToShowWindow(CStillpickDlg& dialog) {
    int rows = 0;
    (void)QTest::qWaitFor(
        [&] {
            rows = RowsDifferingOnScreen(dialog);
            return rows == 0;
        },
        testing_support::kEventWaitMs);
    return rows;
}

void Probe(CStillpickDlg& dialog, const QString& screenShot, const QString& windowShot) {
    if (!QTest::qWaitForWindowExposed(&dialog) || !testing_support::WaitForFrameCount(dialog) ||
        !testing_support::WaitForPreview(dialog) || !testing_support::HandleEventsPostedSoFar()) {
        std::printf("failed the dialog did not settle\n");
        return;
    }
    QScreen* screen = dialog.screen();
    PrintRect("screen", screen->availableGeometry());
    PrintRect("frame", dialog.frameGeometry());
    PrintRect("client", dialog.geometry());
    std::printf("scale %g\n", dialog.devicePixelRatioF());
    PrintControls(dialog);
    std::printf("stale_at_open %d\n", WaitForScreenToShowWindow(dialog));
    screen->grabWindow(0).save(screenShot);
    const QRect frame = dialog.frameGeometry();
    screen->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height()).save(windowShot);

    // Smaller, as a user makes a window that does not fit (as far as the window lets itself be
    // shrunk), then larger again.
    const QSize opened = dialog.size();
    const QSize smaller =
        QSize(opened.width() * 9 / 10, opened.height() * 17 / 20).expandedTo(dialog.minimumSize());
    for (const QSize size : {smaller, opened}) {
        dialog.resize(size);
        if (!QTest::qWaitFor([&] { return dialog.size() == size; },
                             testing_support::kEventWaitMs)) {
            std::printf("failed the window was not resized to %d x %d\n", size.width(),
                        size.height());
            return;
        }
        std::printf("stale_after_resize %d %d %d\n", size.width(), size.height(),
                    WaitForScreenToShowWindow(dialog));
    }
    std::printf("done\n");
}

// Prints the modal window that `open` shows, and its visible buttons, boxes and fields with the
// room their texts need, saves a screenshot of the screen, then closes it.
void ProbeModal(const char* name, const QString& shot, const std::function<void()>& open) {
    bool seen = false;
    const testing_support::ModalAnswer answer([&](QWidget* modal) {
        if (modal == nullptr || !modal->isVisible() || !QTest::qWaitForWindowExposed(modal)) {
            return false;
        }
        seen = true;
        // Laid out and painted as the user sees it.
        QTest::qWait(200);
        PrintRect((std::string("modal_") + name).c_str(), modal->frameGeometry());
        for (QWidget* widget : modal->findChildren<QWidget*>()) {
            if (!widget->isVisible() || widget->isWindow()) {
                continue;
            }
            const bool button = qobject_cast<QAbstractButton*>(widget) != nullptr;
            const bool box = qobject_cast<QComboBox*>(widget) != nullptr;
            const bool field = qobject_cast<QLineEdit*>(widget) != nullptr;
            if (!button && !box && !field) {
                continue;
            }
            const QRect global(widget->mapToGlobal(QPoint(0, 0)), widget->size());
            const QSize needs = button ? TextNeeds(*widget) : QSize();
            QString text;
            if (const auto* b = qobject_cast<const QAbstractButton*>(widget)) {
                text = b->text();
            }
            std::printf("modal_control %s %d %d %d %d %d %d %s\n", name, global.x(), global.y(),
                        global.width(), global.height(), needs.width(), needs.height(),
                        text.replace(QLatin1Char('\n'), QLatin1Char('|')).toUtf8().constData());
        }
        modal->screen()->grabWindow(0).save(shot);
        modal->close();
        return true;
    });
    open();
    if (!seen) {
        std::printf("failed no %s was shown\n", name);
    }
}

}  // namespace

// stillpick_window_fit_probe MOVIE SCREEN.png WINDOW.png [--dialogs]: with --dialogs, the file
// dialog and the earlier-images question too, each with a screenshot beside SCREEN.png.
int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() != 4 && arguments.size() != 5) {
        std::fprintf(stderr, "usage: window_fit_probe MOVIE SCREEN.png WINDOW.png\n");
        return 2;
    }
    // As CStillpickApp::InitInstance starts the window.
    CStillpickApp::SetUpFramework(application);
    CStillpickDlg dialog;
    dialog.ApplyRememberedChoices(LoadRememberedChoices());
    dialog.Create();
    OpenMovieAtStart(dialog, arguments[1].toStdString());
    const bool dialogs = arguments.size() == 5 && arguments[4] == QStringLiteral("--dialogs");
    QTimer::singleShot(0, &dialog, [&] {
        Probe(dialog, arguments[2], arguments[3]);
        if (dialogs) {
            QString base = arguments[2];
            base.chop(4);
            const std::string folder = QFileInfo(arguments[1]).absolutePath().toStdString();
            ProbeModal("file", base + "_file.png", [&] {
                platform::CurrentPrompts().ChooseOpenFile(&dialog, folder,
                                                          {"Movies (*.mp4 *.mkv)", "All (*)"});
            });
            ProbeModal("question", base + "_question.png", [&] {
                platform::AskQuestion(
                    &dialog,
                    QCoreApplication::translate(
                        "app",
                        "出力先フォルダに既存の画像ファイルが%n個あります（%1）\n"
                        "ゴミ箱に移しますか？",
                        nullptr, 12)
                        .arg(QStringLiteral("jpg 10個、png 2個"))
                        .toStdString(),
                    {QCoreApplication::translate("app", "はい",
                                                 "moves the earlier images to the trash")
                         .toStdString(),
                     QCoreApplication::translate("app", "いいえ",
                                                 "keeps the earlier images and exports beside them")
                         .toStdString(),
                     QCoreApplication::translate("app", "キャンセル",
                                                 "neither exports nor removes anything")
                         .toStdString()});
            });
        }
        std::fflush(stdout);
        dialog.EndDialog(0);
    });
    dialog.DoModal();
    return 0;
}
