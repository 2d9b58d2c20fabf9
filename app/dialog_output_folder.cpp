// The output folder: choosing it, opening it, making it, clearing earlier images.
#include <QCoreApplication>
#include <QStringList>

#include "app/app_globals.h"
#include "app/stillpick_dlg.h"
#include "images/output_folder.h"
#include "platform/file_ops.h"
#include "platform/prompts.h"
#include "platform/trash.h"
#include "texts/write_problem_text.h"

namespace {

constexpr const char* kCannotOpenFolder = QT_TRANSLATE_NOOP("app", "出力先フォルダが開けません");

// "出力先フォルダに既存の画像ファイルが3個あります（jpg 2個、png 1個）\nゴミ箱に移しますか？":
// what a Yes removes, counted by kind, and whether it can be put back. Where the folder's file
// system has no trash, a Yes deletes them, and the question says so.
std::string EarlierImagesQuestion(const EarlierImageFiles& images, bool toTrash) {
    QStringList counts;
    for (const auto& [kind, count] : images.countByKind) {
        counts.push_back(
            QCoreApplication::translate("app", "%1 %n個", "the images of one kind", count)
                .arg(QString::fromStdString(kind)));
    }
    const int total = static_cast<int>(images.paths.size());
    const QString separator =
        QCoreApplication::translate("app", "、", "between the kinds of images");
    const QString question =
        toTrash
            ? QCoreApplication::translate(
                  "app",
                  "出力先フォルダに既存の画像ファイルが%n個あります（%1）\nゴミ箱に移しますか？",
                  nullptr, total)
            : QCoreApplication::translate("app",
                                          "出力先フォルダに既存の画像ファイルが%n個あります（%"
                                          "1）\n削除しますか？（このフォルダにはゴミ箱がないた"
                                          "め、元に戻せません）",
                                          nullptr, total);
    return question.arg(counts.join(separator)).toStdString();
}

// "出力先フォルダが開けません" with the folder and why; without a folder, that none is given (and
// no empty line in its place).
std::string CannotOpenFolderMessage(const std::string& folder, const PreparedFolder& prepared) {
    const QString cannot = QCoreApplication::translate("app", kCannotOpenFolder) + u'\n';
    if (folder.empty()) {
        return (cannot + QCoreApplication::translate("app", "フォルダが指定されていません"))
            .toStdString();
    }
    return (cannot + QString::fromStdString(folder) + u'\n' +
            QString::fromStdString(FolderProblemText(folder, prepared)))
        .toStdString();
}

}  // namespace

void CStillpickDlg::OnBrowseOutputFolder() {
    const std::optional<std::string> chosen = platform::CurrentPrompts().ChooseFolder(
        nullptr, QCoreApplication::translate("app", "出力先フォルダを選択").toStdString(),
        m_outputFolder);
    if (!chosen) {
        return;
    }
    m_outputFolder = *chosen;
    UpdateData(false);
}

void CStillpickDlg::OnOpenOutputFolder() {
    if (m_outputFolder.empty()) {
        ShowProblem(
            QCoreApplication::translate("app", "フォルダが指定されていません").toStdString());
        return;
    }
    switch (platform::OpenFolderInFileManager(m_outputFolder)) {
        case platform::FolderOpening::Opened:
            return;
        case platform::FolderOpening::NotAFolder:
            if (platform::PathExists(m_outputFolder)) {
                ShowProblem((QCoreApplication::translate("app", kCannotOpenFolder) + u'\n' +
                             QString::fromStdString(m_outputFolder))
                                .toStdString());
                return;
            }
            // Nothing to show yet: the folder is made when the first images are written.
            platform::AfxMessageBox(
                this,
                QCoreApplication::translate(
                    "app", "出力先フォルダはまだありません。画像を書き出すときに作ります\n%1")
                    .arg(QString::fromStdString(m_outputFolder))
                    .toStdString(),
                platform::MessageButtons::Ok, platform::MessageIcon::None);
            return;
        case platform::FolderOpening::NoFileManager:
            platform::AfxMessageBox(
                this,
                QCoreApplication::translate(
                    "app", "フォルダを表示するファイルマネージャーを起動できません\n%1")
                    .arg(QString::fromStdString(m_outputFolder))
                    .toStdString(),
                platform::MessageButtons::Ok, platform::MessageIcon::Exclamation);
            return;
    }
}

bool CStillpickDlg::EnsureOutputFolder() {
    // A file of that name is no folder to write into.
    const PreparedFolder prepared = PrepareOutputFolder(m_outputFolder);
    if (prepared.Ready()) {
        return true;
    }
    platform::AfxMessageBox(this, CannotOpenFolderMessage(m_outputFolder, prepared),
                            platform::MessageButtons::Ok, platform::MessageIcon::Exclamation);
    return false;
}

bool CStillpickDlg::CheckExistingImages() {
    // The kind this run writes is replaced too, so it is asked about whatever it is.
    const EarlierImageFiles images = FindEarlierImages(m_outputFolder, g_imageExt);
    if (images.Empty()) {
        return true;
    }
    const bool toTrash = platform::TrashFor(m_outputFolder).has_value();
    // The buttons say what they do: "はい" moves the images away, "いいえ" writes beside them.
    const platform::QuestionButtons buttons{
        (toTrash
             ? QCoreApplication::translate("app", "はい", "moves the earlier images to the trash")
             : QCoreApplication::translate("app", "はい", "deletes the earlier images for good"))
            .toStdString(),
        QCoreApplication::translate("app", "いいえ",
                                    "keeps the earlier images and exports beside them")
            .toStdString(),
        QCoreApplication::translate("app", "キャンセル", "neither exports nor removes anything")
            .toStdString()};
    const platform::MessageAnswer answer =
        platform::AskQuestion(this, EarlierImagesQuestion(images, toTrash), buttons);
    if (answer == platform::MessageAnswer::Cancel) {
        return false;
    }
    if (answer != platform::MessageAnswer::Yes) {
        return true;
    }
    if (!toTrash) {
        // A file that cannot be deleted is passed over; the run replaces it if it can.
        DeleteEarlierImages(images);
        return true;
    }
    // An image that stayed where it was would be replaced for good by the run: the user was
    // promised it could be put back, so the run does not start.
    const std::vector<platform::WriteFailure> failures = TrashEarlierImages(images);
    if (failures.empty()) {
        return true;
    }
    const int count = static_cast<int>(failures.size());
    platform::AfxMessageBox(
        this,
        QCoreApplication::translate("app", "既存の画像をゴミ箱に移せませんでした (%n 個)\n%1\n%2",
                                    nullptr, count)
            .arg(QString::fromStdString(failures[0].path),
                 QString::fromStdString(WriteProblemText(failures[0], "")))
            .toStdString(),
        platform::MessageButtons::Ok, platform::MessageIcon::Exclamation);
    return false;
}
