// Real prompts on Qt's own (non-native) dialogs.
#include "platform/prompts.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

namespace platform {

namespace {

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
                return buttons == MessageButtons::Ok ? MessageAnswer::Ok : MessageAnswer::Cancel;
        }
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
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
            return std::nullopt;
        }
        return dialog.selectedFiles().front().toStdString();
    }

    std::optional<std::string> ChooseFolder(QWidget* owner, const std::string& title,
                                            const std::string& startFolder) override {
        QFileDialog dialog(owner, QString::fromStdString(title),
                           QString::fromStdString(startFolder));
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setOption(QFileDialog::ShowDirsOnly);
        dialog.setFileMode(QFileDialog::Directory);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
            return std::nullopt;
        }
        return dialog.selectedFiles().front().toStdString();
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
    const QString path = QCoreApplication::applicationFilePath();
    if (path.isEmpty()) {
        return QCoreApplication::applicationName().toStdString();
    }
    return QFileInfo(path).completeBaseName().toStdString();
}

MessageAnswer AfxMessageBox(QWidget* owner, const std::string& text, MessageButtons buttons,
                            MessageIcon icon) {
    return CurrentPrompts().ShowMessage(owner, text, buttons, icon);
}

}  // namespace platform
