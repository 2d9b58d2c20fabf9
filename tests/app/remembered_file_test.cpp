// The remembered choices' file as a user may have left it: a named pipe, a folder, a huge file, a
// link in a loop, a read-only file. The window starts at once, says once what it cannot do with
// the file, naming it, and leaves the file as it was.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QTest>
#include <filesystem>
#include <fstream>

#include "app/remembered_choices.h"
#include "app/stillpick_dlg.h"
#include "tests/support/scripted_prompts.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ScriptedPrompts;

std::string BytesOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class RememberedFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        Clear();
        fs::create_directories(m_file.parent_path());
    }
    void TearDown() override {
        Clear();
        g_imageExt = "jpg";
    }
    void Clear() {
        std::error_code error;
        fs::permissions(m_file, fs::perms::owner_all, error);
        fs::remove_all(m_file, error);
        fs::remove_all(m_file.parent_path(), error);
    }

    // The window as the program starts it, with the file's message.
    std::unique_ptr<CStillpickDlg> Start(RememberedFile& file) {
        auto dialog = std::make_unique<CStillpickDlg>();
        dialog->ApplyRememberedChoices(LoadRememberedChoices(&file));
        dialog->Create();
        dialog->TellRememberedFile(file);
        dialog->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        return dialog;
    }

    const fs::path m_file = RememberedFilePath();
    ScriptedPrompts m_prompts;
};

TEST_F(RememberedFileTest, AFileThatCannotBeReadOrWrittenIsToldOnceAndLeftAsItIs) {
    const struct {
        const char* name;
        void (*make)(const fs::path& file);
        RememberedFile::Problem problem;
        const char* words;
        double interval;  // as the window starts
    } cases[] = {
        {"a named pipe", [](const fs::path& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0); },
         RememberedFile::Problem::NotRegularFile, "通常のファイルではありません", 60},
        {"a folder", [](const fs::path& file) { fs::create_directory(file); },
         RememberedFile::Problem::NotRegularFile, "通常のファイルではありません", 60},
        {"a file of 100 MB",
         [](const fs::path& file) {
             std::ofstream(file) << "[General]\ninterval=5\n";
             fs::resize_file(file, 100 << 20);
         },
         RememberedFile::Problem::TooLarge, "大きすぎます", 60},
        {"a link that leads to itself",
         [](const fs::path& file) { fs::create_symlink(file.filename(), file); },
         RememberedFile::Problem::Unreadable, "読み込めません", 60},
        {"a read-only file",
         [](const fs::path& file) {
             std::ofstream(file) << "[General]\ninterval=7\n";
             fs::permissions(file, fs::perms::owner_read | fs::perms::group_read);
         },
         RememberedFile::Problem::ReadOnly, "書き込めません", 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.make(m_file);
        const fs::file_status before = fs::symlink_status(m_file);
        const std::string bytes = fs::is_regular_file(before) ? BytesOf(m_file) : "";
        m_prompts.messages.clear();
        RememberedFile file;
        {
            const auto dialog = Start(file);
            EXPECT_EQ(file.problem, c.problem);
            EXPECT_EQ(dialog->RememberedChoicesNow().interval, c.interval);
            ASSERT_EQ(m_prompts.messages.size(), 1u);
            EXPECT_NE(m_prompts.messages[0].text.find(m_file.string()), std::string::npos)
                << m_prompts.messages[0].text;
            EXPECT_NE(m_prompts.messages[0].text.find(c.words), std::string::npos)
                << m_prompts.messages[0].text;
            RememberedChoices changed = dialog->RememberedChoicesNow();
            changed.interval = 3;
            EXPECT_EQ(SaveRememberedChoices(changed).problem, c.problem);
        }
        EXPECT_EQ(fs::symlink_status(m_file).type(), before.type());
        if (fs::is_regular_file(before)) {
            EXPECT_EQ(fs::file_size(m_file), bytes.size());
            EXPECT_EQ(BytesOf(m_file), bytes);
        }
        Clear();
        fs::create_directories(m_file.parent_path());
    }
}

TEST_F(RememberedFileTest, AFileThatCannotBeWrittenAtTheEndIsToldThen) {
    // A file where the folder of the choices would be: the folder cannot be made.
    fs::remove_all(m_file.parent_path());
    std::ofstream(m_file.parent_path()) << "not a folder\n";
    RememberedFile file;
    const auto dialog = Start(file);
    EXPECT_EQ(file.problem, RememberedFile::Problem::None);
    EXPECT_TRUE(m_prompts.messages.empty());
    const RememberedFile saved = SaveRememberedChoices(dialog->RememberedChoicesNow());
    EXPECT_EQ(saved.problem, RememberedFile::Problem::NotSaved);
    dialog->TellRememberedFile(saved);
    ASSERT_EQ(m_prompts.messages.size(), 1u);
    EXPECT_NE(m_prompts.messages[0].text.find("設定を保存できませんでした: " + m_file.string()),
              std::string::npos)
        << m_prompts.messages[0].text;
    EXPECT_EQ(BytesOf(m_file.parent_path()), "not a folder\n");
    fs::remove(m_file.parent_path());
}

TEST_F(RememberedFileTest, WhatTheFileHoldsBesideTheChoicesAndALinkToItStay) {
    // Kept in a collection of the user's own, the file is reached by a link.
    const fs::path kept = m_file.parent_path() / "kept.ini";
    std::ofstream(kept) << "[General]\ninterval=9\n[other]\nmine=1\n";
    fs::create_symlink("kept.ini", m_file);
    RememberedChoices choices = LoadRememberedChoices();
    EXPECT_EQ(choices.interval, 9);
    choices.interval = 4;
    EXPECT_EQ(SaveRememberedChoices(choices).problem, RememberedFile::Problem::None);
    EXPECT_TRUE(fs::is_symlink(m_file));
    EXPECT_EQ(LoadRememberedChoices().interval, 4);
    EXPECT_NE(BytesOf(kept).find("mine=1"), std::string::npos) << BytesOf(kept);
}

}  // namespace
