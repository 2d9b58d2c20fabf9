// Making a batch's output folders ready.
#include "batch/output_folders.h"

#include <QCoreApplication>
#include <algorithm>
#include <filesystem>
#include <set>

#include "batch/completion_record.h"
#include "images/output_folder.h"
#include "texts/write_problem_text.h"

namespace {

EarlierImageFiles WithoutRecordedFiles(EarlierImageFiles images, const std::string& folder) {
    const std::vector<std::string> recorded = FilesOfRecords(folder);
    const std::set<std::string> passedOver(recorded.begin(), recorded.end());
    EarlierImageFiles kept;
    for (std::string& path : images.paths) {
        if (passedOver.count(path) == 0) {
            const std::size_t dot = path.rfind('.');
            std::string kind = dot == std::string::npos ? "" : path.substr(dot + 1);
            std::transform(kind.begin(), kind.end(), kind.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            ++kept.countByKind[kind];
            kept.paths.push_back(std::move(path));
        }
    }
    return kept;
}

}  // namespace

std::string OutputFolders::Key(const std::string& folder) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(folder, error);
    std::string key = (error ? std::filesystem::path(folder) : absolute).lexically_normal();
    while (key.size() > 1 && key.back() == '/') {
        key.pop_back();
    }
    return key;
}

OutputFolders::Answer OutputFolders::Prepare(const std::string& folder) {
    const std::lock_guard<std::mutex> lock(m_mutex);
    const std::string key = Key(folder);
    const auto known = m_answers.find(key);
    if (known != m_answers.end()) {
        return known->second;
    }
    return m_answers[key] = PrepareOnce(folder);
}

OutputFolders::Answer OutputFolders::PrepareOnce(const std::string& folder) {
    Answer answer;
    const PreparedFolder prepared = PrepareOutputFolder(folder, FolderLevels::All);
    if (!prepared.Ready()) {
        answer.outcome = Outcome::CannotOpen;
        answer.message = QCoreApplication::translate("batch", "出力先フォルダが開けません: %1 (%2)")
                             .arg(QString::fromStdString(folder),
                                  QString::fromStdString(FolderProblemText(folder, prepared)))
                             .toStdString();
        return answer;
    }
    // The kind this batch writes counts too: its images would be replaced, as in the dialog.
    EarlierImageFiles images = FindEarlierImages(folder, m_extension);
    if (m_passOverRecorded) {
        images = WithoutRecordedFiles(std::move(images), folder);
    }
    if (images.Empty() || m_policy == EarlierImages::Keep) {
        return answer;
    }
    if (m_policy == EarlierImages::Refuse) {
        answer.outcome = Outcome::EarlierImages;
        answer.message =
            QCoreApplication::translate("batch",
                                        "出力先フォルダに既存の画像があります: %1 (--replace "
                                        "で削除して書き出し、--keep で残したまま書き出し)")
                .arg(QString::fromStdString(folder))
                .toStdString();
        return answer;
    }
    // A file that cannot be deleted is passed over, as the dialog does; a new image of its
    // name replaces it.
    answer.deletionFailures = DeleteEarlierImages(images);
    if (answer.deletionFailures > 0) {
        answer.message =
            QCoreApplication::translate("batch", "既存の画像を削除できませんでした (%n 個): %1",
                                        nullptr, answer.deletionFailures)
                .arg(QString::fromStdString(folder))
                .toStdString();
    }
    return answer;
}
