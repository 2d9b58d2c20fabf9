// The output folder in the dialog: the picker, opening it in the file manager, making it, and the
// question about earlier images with the deletion on Yes, on real folders.
#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QLineEdit>
#include <QTest>
#include <QUrl>
#include <algorithm>
#include <cerrno>
#include <fstream>
#include <map>

#include "app/stillpick_dlg.h"
#include "images/output_folder.h"
#include "res/resource.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/temp_folder.h"

namespace testing_support {
namespace {

using platform::MessageAnswer;
using platform::MessageButtons;
using platform::MessageIcon;
using Texts = std::vector<std::string>;

// Takes the URLs that the desktop services would open.
class UrlCatcher : public QObject {
    Q_OBJECT

public:
    UrlCatcher() { QDesktopServices::setUrlHandler("file", this, "Open"); }
    ~UrlCatcher() override { QDesktopServices::unsetUrlHandler("file"); }
    std::vector<QUrl> urls;

public slots:
    void Open(const QUrl& url) { urls.push_back(url); }
};

class OutputFolder : public ::testing::Test {
protected:
    void SetUp() override {
        dialog.Create();
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    }
    void SetFolder(const std::string& folder) {
        dialog.m_outputFolder = folder;
        dialog.UpdateData(false);
    }
    QString EditText() { return dialog.DlgItem<QLineEdit>(IDC_OUTPUT_FOLDER)->text(); }

    TempFolder temp;
    ScriptedPrompts prompts;
    CStillpickDlg dialog;
};

TEST_F(OutputFolder, BrowseStartsAtTheLastExchangedFolderAndTakesTheChoiceWhole) {
    const std::string longPath = "/" + std::string(300, 'x') + "/" + std::string(100, 'y');
    SetFolder("/start");
    // Typed since the last exchange: neither the start folder nor kept after a choice.
    dialog.DlgItem<QLineEdit>(IDC_OUTPUT_FOLDER)->setText("/typed");
    prompts.folderChoices = {longPath, std::nullopt};

    dialog.OnBrowseOutputFolder();
    EXPECT_EQ(prompts.folderPickerStarts, Texts{"/start"});
    EXPECT_EQ(prompts.folderPickerTitles, Texts{"出力先フォルダを選択"});
    EXPECT_EQ(dialog.m_outputFolder, longPath);
    EXPECT_EQ(EditText().toStdString(), longPath);

    // Cancelled: nothing changes.
    dialog.DlgItem<QLineEdit>(IDC_OUTPUT_FOLDER)->setText("/typed again");
    dialog.OnBrowseOutputFolder();
    EXPECT_EQ(prompts.folderPickerStarts.back(), longPath);
    EXPECT_EQ(dialog.m_outputFolder, longPath);
    EXPECT_EQ(EditText(), "/typed again");
}

TEST_F(OutputFolder, OpenShowsTheLastExchangedFolderOnly) {
    UrlCatcher catcher;
    SetFolder(temp.Path().string());
    dialog.DlgItem<QLineEdit>(IDC_OUTPUT_FOLDER)->setText("/typed");
    dialog.OnOpenOutputFolder();
    ASSERT_EQ(catcher.urls.size(), 1u);
    EXPECT_EQ(catcher.urls[0].toLocalFile().toStdString(), temp.Path().string());

    // A missing folder, a file or no folder is not opened, and the user is told why.
    std::ofstream(temp / "file.txt") << "x";
    for (const std::string& folder : {temp / "missing", temp / "file.txt", std::string()}) {
        SetFolder(folder);
        dialog.OnOpenOutputFolder();
    }
    EXPECT_EQ(catcher.urls.size(), 1u);
    EXPECT_EQ(
        prompts.MessageTexts(),
        (std::vector<std::string>{
            "出力先フォルダはまだありません。画像を書き出すときに作ります\n" + (temp / "missing"),
            "出力先フォルダが開けません\n" + (temp / "file.txt"), "フォルダが指定されていません"}));
}

TEST_F(OutputFolder, EnsureOutputFolder) {
    std::ofstream(temp / "file") << "x";
    const struct {
        std::string folder;
        bool result;
        const char* reason;  // nullptr: no message
    } cases[] = {
        {temp.Path().string(), true, nullptr},
        {temp / "new", true, nullptr},
        {temp / "new/", true, nullptr},
        {temp / "missing/deeper", false, "フォルダがありません"},
        {"", false, "フォルダが指定されていません"},
        // A file of that name is no folder to write into.
        {temp / "file", false, "フォルダではありません"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        prompts.messages.clear();
        SetFolder(c.folder);
        EXPECT_EQ(dialog.EnsureOutputFolder(), c.result);
        if (c.reason != nullptr) {
            ASSERT_EQ(prompts.messages.size(), 1u);
            // The folder named, or that none is given: never an empty line for it.
            EXPECT_EQ(prompts.messages[0].text, "出力先フォルダが開けません\n" +
                                                    (c.folder.empty() ? "" : c.folder + "\n") +
                                                    c.reason);
            EXPECT_EQ(prompts.messages[0].buttons, MessageButtons::Ok);
            EXPECT_EQ(prompts.messages[0].icon, MessageIcon::Exclamation);
        } else {
            EXPECT_TRUE(prompts.messages.empty());
        }
    }
    EXPECT_TRUE(std::filesystem::is_directory(temp.Path() / "new"));
    EXPECT_FALSE(std::filesystem::exists(temp.Path() / "missing"));
}

TEST_F(OutputFolder, EarlierImagesAreRemovedOnlyOnYes) {
    const Texts mixed = {"a.jpg", "b.PNG", "c.Jpg", "d.jpeg", "e.bmp"};
    const struct {
        MessageAnswer answer;
        bool result;
        Texts remaining;
    } cases[] = {
        {MessageAnswer::Yes, true, {"c.Jpg", "d.jpeg", "e.bmp"}},
        {MessageAnswer::No, true, mixed},
        {MessageAnswer::Cancel, false, mixed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.answer));
        TempFolder folder;
        for (const std::string& name : mixed) {
            std::ofstream(folder / name) << name;
        }
        std::filesystem::create_directories(folder.Path() / "sub");
        std::ofstream(folder / "sub/f.jpg") << "f";
        // A folder named like an image is neither listed nor removed.
        std::filesystem::create_directories(folder.Path() / "g.jpg");
        SetFolder(folder.Path().string());
        prompts.messages.clear();
        prompts.answers = {c.answer};

        EXPECT_EQ(dialog.CheckExistingImages(), c.result);

        ASSERT_EQ(prompts.messages.size(), 1u);
        // What a Yes moves into the trash, by kind.
        EXPECT_EQ(prompts.messages[0].text,
                  "出力先フォルダに既存の画像ファイルが2個あります（jpg 1個、png 1個）\n"
                  "ゴミ箱に移しますか？");
        EXPECT_EQ(prompts.messages[0].buttons, MessageButtons::YesNoCancel);
        EXPECT_EQ(prompts.messages[0].icon, MessageIcon::Question);
        Texts remaining;
        for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
            if (entry.is_regular_file()) {
                remaining.push_back(entry.path().filename().string());
            }
        }
        std::sort(remaining.begin(), remaining.end());
        EXPECT_EQ(remaining, c.remaining);
        EXPECT_TRUE(std::filesystem::exists(folder.Path() / "sub/f.jpg"));
        EXPECT_TRUE(std::filesystem::is_directory(folder.Path() / "g.jpg"));
    }
}

TEST_F(OutputFolder, TheQuestionIsAskedOnlyWhenImagesAreThere) {
    const struct {
        Texts files;
        bool asked;
    } cases[] = {
        {{}, false},
        {{"notes.txt", "clip.mov", "a.jpeg"}, false},
        // png images while the extension is jpg: still the question about Jpg files.
        {{"a.png"}, true},
    };
    for (const auto& c : cases) {
        TempFolder folder;
        for (const std::string& name : c.files) {
            std::ofstream(folder / name) << name;
        }
        SetFolder(folder.Path().string());
        prompts.messages.clear();
        EXPECT_EQ(dialog.CheckExistingImages(), !c.asked);  // the scripted answer is Cancel
        EXPECT_EQ(prompts.messages.size(), c.asked ? 1u : 0u);
    }
}

}  // namespace
}  // namespace testing_support

#include "output_folder_dialog_test.moc"
