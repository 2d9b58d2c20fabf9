// The output folder: choosing it, opening it, making it, clearing earlier images.
#include <algorithm>
#include <cctype>
#include <map>

#include "app/stillpick_dlg.h"
#include "images/image_files.h"
#include "platform/file_ops.h"
#include "platform/prompts.h"

namespace {

constexpr const char* kCannotOpenFolder = "出力先フォルダが開けません";

// "出力先フォルダに既存の画像ファイルが3個あります（jpg 2個、png 1個）\n削除しますか？": what a Yes
// deletes, counted by kind.
std::string DeleteEarlierImagesQuestion(const std::vector<std::string>& images) {
    std::map<std::string, int> kinds;
    for (const std::string& image : images) {
        std::string kind = image.substr(image.rfind('.') + 1);
        std::transform(kind.begin(), kind.end(), kind.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        ++kinds[kind];
    }
    std::string counts;
    for (const auto& [kind, count] : kinds) {
        counts += (counts.empty() ? "" : "、") + kind + " " + std::to_string(count) + "個";
    }
    return "出力先フォルダに既存の画像ファイルが" + std::to_string(images.size()) + "個あります（" +
           counts + "）\n削除しますか？";
}

}  // namespace

void CStillpickDlg::OnBrowseOutputFolder() {
    std::string chosen;
    if (!PickFolder(m_outputFolder, chosen)) {
        return;
    }
    m_outputFolder = chosen;
    UpdateData(false);
}

void CStillpickDlg::OnOpenOutputFolder() {
    platform::OpenFolderInFileManager(m_outputFolder);
}

bool CStillpickDlg::EnsureOutputFolder() {
    // A file of that name is no folder to write into.
    if (platform::IsDirectory(m_outputFolder) ||
        (!platform::PathExists(m_outputFolder) && platform::MakeOneFolderLevel(m_outputFolder))) {
        return true;
    }
    platform::AfxMessageBox(this, kCannotOpenFolder, platform::MessageButtons::Ok,
                            platform::MessageIcon::Exclamation);
    return false;
}

bool CStillpickDlg::CheckExistingImages() {
    std::vector<std::string> images;
    // The kind this run writes is replaced too, so it is asked about whatever it is.
    if (ListImageFiles(m_outputFolder, images, "", g_imageExt) == 0) {
        return true;
    }
    const platform::MessageAnswer answer = platform::AfxMessageBox(
        this, DeleteEarlierImagesQuestion(images), platform::MessageButtons::YesNoCancel,
        platform::MessageIcon::Question);
    if (answer == platform::MessageAnswer::Cancel) {
        return false;
    }
    if (answer == platform::MessageAnswer::Yes) {
        // A file that cannot be deleted is passed over; the run replaces it if it can.
        for (const std::string& image : images) {
            platform::DeleteFilePath(image);
        }
    }
    return true;
}
