// The window as a desktop program: Escape and closing during a run ask first, the end of a run
// and a single frame say what was written (and a notification when the window is not active),
// the earlier images go to a trash made in a fresh home.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QTest>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/app_globals.h"
#include "app/stillpick_dlg.h"
#include "platform/desktop_notices.h"
#include "res/resource.h"
#include "tests/support/event_wait.h"
#include "tests/support/run_support.h"

namespace testing_support {
namespace {

using Texts = std::vector<std::string>;

constexpr const char* kStopQuestion = "書き出しを実行中です。中止しますか？";

// Records the notifications instead of sending them.
class RecordedNotices final : public platform::DesktopNotices {
public:
    RecordedNotices() : m_previous(platform::InstallDesktopNotices(this)) {}
    ~RecordedNotices() override { platform::InstallDesktopNotices(m_previous); }
    bool Notify(const std::string& summary, const std::string& body) override {
        notices.push_back(summary + " | " + body);
        return true;
    }
    Texts notices;

private:
    platform::DesktopNotices* m_previous;
};

class DesktopWindow : public RunTest {
protected:
    void Click(int id) { QTest::mouseClick(dialog->DlgItem<QAbstractButton>(id), Qt::LeftButton); }
    // Every tenth frame from 0 to 300 was written, each whole and the one its name says.
    std::vector<int> Written() { return CheckedImageIndices(out, "walk", "jpg"); }
    static std::vector<int> EveryTenth() {
        std::vector<int> frames;
        for (int i = 0; i <= 300; i += 10) {
            frames.push_back(i);
        }
        return frames;
    }

    RecordedNotices notices;
};

TEST_F(DesktopWindow, EscapeAndTheCloseBoxDuringARunAskAndTheRunGoesOnAfterNo) {
    Configure(0, 300, 10, 0);
    HoldAt(recorder, 100);
    Click(IDC_START_EXPORT);
    ASSERT_TRUE(recorder.WaitUntilHeld());
    // Held at frame 100: Escape asks, "No" (the empty script's answer) keeps the run going; the
    // close box the same.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    dialog->close();
    EXPECT_EQ(prompts.MessageTexts(), (Texts{kStopQuestion, kStopQuestion}));
    EXPECT_EQ(prompts.messages[0].buttons, platform::MessageButtons::YesNo);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(dialog->IsStopped());
    recorder.Release();
    ASSERT_NO_FATAL_FAILURE(WaitForRunEnd());
    EXPECT_EQ(Written(), EveryTenth());
    EXPECT_TRUE(dialog->isVisible());

    // Idle, Escape closes the window without a question, as before.
    prompts.messages.clear();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(DesktopWindow, AnotherMovieDuringARunAsksAndNoKeepsTheRunAndItsMovie) {
    Configure(0, 300, 10, 0);
    HoldAt(recorder, 100);
    Click(IDC_START_EXPORT);
    ASSERT_TRUE(recorder.WaitUntilHeld());
    // A drop of another movie, answered "No": the run and its movie stay, the path too.
    dialog->OnDropFiles({OtherMovie().string()});
    EXPECT_EQ(prompts.MessageTexts(), Texts{kStopQuestion});
    EXPECT_EQ(dialog->GetDlgItemText(IDC_MOVIE_PATH), Movie().string());
    EXPECT_FALSE(dialog->IsStopped());
    recorder.Release();
    ASSERT_NO_FATAL_FAILURE(WaitForRunEnd());
    EXPECT_EQ(g_capture.FrameWidth(), 320);
    EXPECT_EQ(Written(), EveryTenth());
}

TEST_F(DesktopWindow, TheEndOfARunSaysWhatWasWrittenWhere) {
    Configure(0, 300, 10, 0);
    Click(IDC_START_EXPORT);
    ASSERT_NO_FATAL_FAILURE(WaitForRunEnd());
    const std::string told = "書き出しを終えました: 31 枚を " + out.string() + " に書き出しました";
    EXPECT_EQ(dialog->m_bar.Notice(), told);
    // The window was the active one: no notification.
    EXPECT_TRUE(notices.notices.empty());
    // The notice stands until the position line moves.
    QTest::keyClick(dialog->GetDlgItem(IDC_BAR), Qt::Key_Left);
    EXPECT_EQ(dialog->m_bar.Notice(), std::nullopt);

    // A stopped run says so.
    HandoffRecorder second;
    g_run.Handoff().SetObserver(&second);
    Configure(0, 300, 10, 0);
    HoldAt(second, 50);
    // The images of the first run are kept.
    prompts.answers.push_back(platform::MessageAnswer::No);
    Click(IDC_START_EXPORT);
    ASSERT_TRUE(second.WaitUntilHeld());
    Click(IDC_ABORT_EXPORT);
    second.Release();
    ASSERT_NO_FATAL_FAILURE(WaitForRunEnd());
    g_run.Handoff().SetObserver(&recorder);
    const std::optional<std::string> stopped = dialog->m_bar.Notice();
    ASSERT_TRUE(stopped.has_value());
    EXPECT_EQ(stopped->rfind("書き出しを中止しました: ", 0), 0u) << *stopped;
}

TEST_F(DesktopWindow, ARunThatEndsWhileAnotherWindowIsActiveNotifiesTheDesktop) {
    QWidget other;
    other.resize(200, 100);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    Configure(0, 300, 10, 0);
    dialog->OnStartExport();
    ASSERT_NO_FATAL_FAILURE(WaitForRunEnd());
    EXPECT_EQ(notices.notices, Texts{"書き出しを終えました | 書き出しを終えました: 31 枚を " +
                                     out.string() + " に書き出しました"});
}

TEST_F(DesktopWindow, ASingleFrameSaysWhichImageWasWritten) {
    dialog->m_bar.m_curFrame = 42;
    Click(IDC_EXPORT_ONE_FRAME);
    ASSERT_TRUE(WaitForPreview(*dialog));
    const std::string image = (out / "walk_000042.jpg").string();
    EXPECT_EQ(dialog->m_bar.Notice(), "フレーム 42 を書き出しました: " + image);
    EXPECT_EQ(Written(), std::vector<int>{42});
    EXPECT_TRUE(prompts.messages.empty());
}

// The freedesktop trash's escaping of a path: every byte but the unreserved ones and '/'.
std::string Escaped(const std::string& path) {
    std::ostringstream escaped;
    for (const unsigned char c : path) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~' || c == '/') {
            escaped << c;
        } else {
            escaped << '%' << std::uppercase << std::hex << (c >> 4) << (c & 15);
        }
    }
    return escaped.str();
}

TEST_F(DesktopWindow, EarlierImagesGoToATrashMadeInAFreshHome) {
    // A home without ~/.local/share: the trash is made there, as the trash rules say.
    const std::filesystem::path data = temp.Path() / "fresh-home" / ".local" / "share";
    const std::string savedData = std::getenv("XDG_DATA_HOME");
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    std::filesystem::create_directories(out);
    const std::string earlier = "old shot #1 ä%.jpg";
    std::ofstream(out / earlier) << "earlier";
    prompts.answers.push_back(platform::MessageAnswer::Yes);
    Configure(0, 0, 10, 0);
    Click(IDC_START_EXPORT);
    ASSERT_NO_FATAL_FAILURE(WaitForRunEnd());
    setenv("XDG_DATA_HOME", savedData.c_str(), 1);

    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text,
              "出力先フォルダに既存の画像ファイルが1個あります（jpg 1個）\nゴミ箱に移しますか？");
    EXPECT_EQ(Written(), std::vector<int>{0});
    const std::filesystem::path trash = data / "Trash";
    std::ifstream moved(trash / "files" / earlier);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(moved), {}), "earlier");
    std::ifstream note(trash / "info" / (earlier + ".trashinfo"));
    std::string header, pathLine, dateLine;
    std::getline(note, header);
    std::getline(note, pathLine);
    std::getline(note, dateLine);
    EXPECT_EQ(header, "[Trash Info]");
    EXPECT_EQ(pathLine, "Path=" + Escaped((out / earlier).string()));
    EXPECT_EQ(dateLine.rfind("DeletionDate=", 0), 0u) << dateLine;
    EXPECT_EQ(dateLine.size(), std::string("DeletionDate=2027-01-04T12:00:00").size());
    EXPECT_EQ(std::filesystem::status(trash).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all);
}

}  // namespace
}  // namespace testing_support
