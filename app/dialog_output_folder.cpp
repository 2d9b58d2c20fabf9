// The output folder: choosing it, opening it, making it, clearing earlier images.
#include "app/stillpick_dlg.h"
#include "export/image_files.h"
#include "platform/file_ops.h"
#include "platform/prompts.h"

namespace {

constexpr const char* kCannotOpenFolder = "出力先フォルダが開けません";
constexpr const char* kDeleteEarlierImages =
    "出力先フォルダに既存のJpgファイルがあります\n削除しますか？";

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
    // An existing file of that name passes too; every write into it then fails quietly.
    if (platform::PathExists(m_outputFolder) || platform::MakeOneFolderLevel(m_outputFolder)) {
        return true;
    }
    platform::AfxMessageBox(this, kCannotOpenFolder, platform::MessageButtons::Ok,
                            platform::MessageIcon::Exclamation);
    return false;
}

bool CStillpickDlg::CheckExistingImages() {
    std::vector<std::string> images;
    if (ListImageFiles(m_outputFolder, images, "") == 0) {
        return true;
    }
    const platform::MessageAnswer answer =
        platform::AfxMessageBox(this, kDeleteEarlierImages, platform::MessageButtons::YesNoCancel,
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
