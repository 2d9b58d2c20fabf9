// Real prompts on Qt's own (non-native) dialogs.
#include "platform/prompts.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTreeView>

#include "platform/path_text.h"

namespace platform {

namespace {

// The file dialog within the screen's free area, whatever the scale (Qt sizes it for a large
// screen), with its columns as wide as their contents, so that no translation is cut.
void FitFileDialog(QFileDialog& dialog, QWidget* owner) {
    const QScreen* screen = owner != nullptr && owner->screen() != nullptr
                                ? owner->screen()
                                : QGuiApplication::primaryScreen();
    if (screen != nullptr) {
        // Room for the window manager's frame around it.
        const QSize room = screen->availableGeometry().size() - QSize(16, 48);
        dialog.setMaximumSize(room.expandedTo(QSize(1, 1)));
        dialog.resize(dialog.sizeHint().boundedTo(room).expandedTo(QSize(1, 1)));
    }
    // Measured once each folder has been read (not at every file, which would take a folder of
    // thousands of images quadratic time).
    auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    auto* model = dialog.findChild<QFileSystemModel*>();
    if (details != nullptr && model != nullptr) {
        QObject::connect(model, &QFileSystemModel::directoryLoaded, details, [details] {
            for (int column = 1; column < details->header()->count(); ++column) {
                details->resizeColumnToContents(column);
            }
        });
    }
}

class QtPrompts final : public Prompts {
public:
    MessageAnswer ShowMessage(QWidget* owner, const std::string& text, MessageButtons buttons,
                              MessageIcon icon) override {
        QMessageBox box(owner);
        box.setWindowTitle(QString::fromStdString(ApplicationName()));
        box.setText(QString::fromUtf8(text.c_str()));
        box.setIcon(icon == MessageIcon::Question      ? QMessageBox::Question
                    : icon == MessageIcon::Exclamation ? QMessageBox::Warning
                                                       : QMessageBox::NoIcon);
        if (buttons == MessageButtons::YesNoCancel) {
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            // Enter must not remove anything: only a deliberate Yes does.
            box.setDefaultButton(QMessageBox::No);
            box.setEscapeButton(QMessageBox::Cancel);
        } else if (buttons == MessageButtons::YesNo) {
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            // Enter and Escape keep what is going on: only a deliberate Yes ends it.
            box.setDefaultButton(QMessageBox::No);
            box.setEscapeButton(QMessageBox::No);
        } else {
            box.setStandardButtons(QMessageBox::Ok);
        }
        switch (box.exec()) {
            case QMessageBox::Yes:
                return MessageAnswer::Yes;
            case QMessageBox::No:
                return MessageAnswer::No;
            case QMessageBox::Cancel:
                return MessageAnswer::Cancel;
            default:
                return buttons == MessageButtons::Ok      ? MessageAnswer::Ok
                       : buttons == MessageButtons::YesNo ? MessageAnswer::No
                                                          : MessageAnswer::Cancel;
        }
    }

    MessageAnswer Ask(QWidget* owner, const std::string& text,
                      const QuestionButtons& names) override {
        QMessageBox box(owner);
        box.setWindowTitle(QString::fromStdString(ApplicationName()));
        // Qt would break the lines anywhere in a narrow box (in the middle of a Japanese word,
        // or of "(1 jpg)"): the text keeps its own lines, which are short enough for any screen
        // at any scale.
        box.setTextFormat(Qt::RichText);
        box.setText(QStringLiteral("<p style=\"white-space:pre\">%1</p>")
                        .arg(QString::fromUtf8(text.c_str())
                                 .toHtmlEscaped()
                                 .replace(QLatin1Char('\n'), QStringLiteral("<br>"))));
        box.setIcon(QMessageBox::Question);
        QPushButton* yes = box.addButton(QString::fromStdString(names.yes), QMessageBox::YesRole);
        QPushButton* no = box.addButton(QString::fromStdString(names.no), QMessageBox::NoRole);
        QPushButton* cancel =
            box.addButton(QString::fromStdString(names.cancel), QMessageBox::RejectRole);
        // Enter must not remove anything: only a deliberate Yes does.
        box.setDefaultButton(no);
        box.setEscapeButton(cancel);
        box.exec();
        const QAbstractButton* clicked = box.clickedButton();
        return clicked == yes  ? MessageAnswer::Yes
               : clicked == no ? MessageAnswer::No
                               : MessageAnswer::Cancel;
    }

    std::optional<std::string> ChooseOpenFile(
        QWidget* owner, const std::string& startFolder,
        const std::vector<std::string>& nameFilters) override {
        QFileDialog dialog(owner, QString(), QString::fromStdString(startFolder));
        QStringList filters;
        for (const std::string& filter : nameFilters) {
            filters.push_back(QString::fromStdString(filter));
        }
        dialog.setNameFilters(filters);
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        FitFileDialog(dialog, owner);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
            return std::nullopt;
        }
        // Its names are text: a name that is not UTF-8 is found again by how it shows.
        return PathOnDisk(dialog.selectedFiles().front());
    }

    std::optional<std::string> ChooseFolder(QWidget* owner, const std::string& title,
                                            const std::string& startFolder) override {
        QFileDialog dialog(owner, QString::fromStdString(title),
                           QString::fromStdString(startFolder));
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setOption(QFileDialog::ShowDirsOnly);
        dialog.setFileMode(QFileDialog::Directory);
        FitFileDialog(dialog, owner);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
            return std::nullopt;
        }
        // Its names are text: a name that is not UTF-8 is found again by how it shows.
        return PathOnDisk(dialog.selectedFiles().front());
    }
};

QtPrompts& RealPrompts() {
    static QtPrompts prompts;
    return prompts;
}

Prompts* g_installed = nullptr;

}  // namespace

Prompts& CurrentPrompts() {
    return g_installed ? *g_installed : RealPrompts();
}

Prompts* InstallPrompts(Prompts* prompts) {
    Prompts* previous = g_installed;
    g_installed = prompts;
    return previous;
}

std::string ApplicationName() {
    // The program's name as the desktop shows it, whatever the executable is called.
    return "Stillpick";
}

MessageAnswer AskQuestion(QWidget* owner, const std::string& text, const QuestionButtons& names) {
    return CurrentPrompts().Ask(owner, text, names);
}

MessageAnswer AfxMessageBox(QWidget* owner, const std::string& text, MessageButtons buttons,
                            MessageIcon icon) {
    return CurrentPrompts().ShowMessage(owner, text, buttons, icon);
}

}  // namespace platform
