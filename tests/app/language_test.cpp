// The two languages: the choice from the locale, the real dialog and its messages in Japanese and
// in English, Qt's own buttons with them, and the real executable's command line in both.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

#include "app/app_globals.h"
#include "app/image_settings_dlg.h"
#include "app/run_progress_text.h"
#include "app/stillpick_dlg.h"
#include "batch/progress_text.h"
#include "platform/ui_language.h"
#include "res/resources.h"
#include "tests/support/event_wait.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_movie.h"
#include "timeline/bar_geometry.h"

namespace {

using testing_support::MovieRecipe;
using testing_support::TempFolder;
using testing_support::WriteIndexedMovie;

TEST(UiLanguage, ChosenFromTheLocale) {
    const struct {
        const char* locale;
        UiLanguage language;
    } cases[] = {
        {"ja_JP.UTF-8", UiLanguage::Japanese}, {"ja", UiLanguage::Japanese},
        {"C", UiLanguage::Japanese},           {"POSIX", UiLanguage::Japanese},
        {"C.UTF-8", UiLanguage::Japanese},     {"en_US.UTF-8", UiLanguage::English},
        {"en_GB", UiLanguage::English},        {"de_DE.UTF-8", UiLanguage::English},
        {"fr_FR.UTF-8", UiLanguage::English},  {"zh_CN.UTF-8", UiLanguage::English},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(UiLanguageFor(QLocale(QString::fromUtf8(c.locale)).uiLanguages()), c.language)
            << c.locale;
    }
}

TEST(UiLanguage, TheFirstLanguageThatThereIsCounts) {
    const struct {
        QStringList uiLanguages;
        UiLanguage language;
    } cases[] = {
        {{}, UiLanguage::Japanese},
        {{"C"}, UiLanguage::Japanese},
        {{"de", "ja"}, UiLanguage::Japanese},
        {{"de", "en-GB", "ja"}, UiLanguage::English},
        {{"en-US", "ja-JP"}, UiLanguage::English},
        {{"ja-Jpan-JP", "en"}, UiLanguage::Japanese},
        {{"fr", "de"}, UiLanguage::English},
        {{"jv"}, UiLanguage::English},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(UiLanguageFor(c.uiLanguages), c.language)
            << c.uiLanguages.join(',').toStdString();
    }
}

// A text in each language.
struct Both {
    const char* japanese;
    const char* english;
    std::string In(UiLanguage language) const {
        return language == UiLanguage::Japanese ? japanese : english;
    }
};

constexpr UiLanguage kLanguages[] = {UiLanguage::Japanese, UiLanguage::English};

const char* NameOf(UiLanguage language) {
    return language == UiLanguage::Japanese ? "Japanese" : "English";
}

// The real dialog, made after the language was installed; Japanese again at the end, as the
// other tests expect.
class InEachLanguage : public ::testing::Test {
protected:
    void TearDown() override {
        dialog.reset();
        g_capture.Release();
        InstallTranslations(UiLanguage::Japanese);
    }

    CStillpickDlg& MakeDialog(UiLanguage language) {
        dialog.reset();
        g_capture.Release();
        InstallTranslations(language);
        dialog = std::make_unique<CStillpickDlg>();
        dialog->Create();
        return *dialog;
    }

    std::string Text(int id) const { return dialog->GetDlgItemText(id); }

    testing_support::ScriptedPrompts prompts;
    TempFolder temp;
    std::unique_ptr<CStillpickDlg> dialog;
};

TEST_F(InEachLanguage, TheControlsSpeakIt) {
    const struct {
        int id;
        Both text;
    } cases[] = {
        {IDOK, {"終了", "Quit"}},
        {IDC_START_EXPORT, {"連続書出し\u3000開始", "Start export"}},
        {IDC_ABORT_EXPORT, {"中止", "Stop"}},
        {IDC_EXPORT_ONE_FRAME, {"１枚書出し", "Export This Frame"}},
        {IDC_OPEN_OUTPUT_FOLDER, {"画像フォルダを開く -エクスプローラ", "Open image folder"}},
        {IDC_FAST_MODE, {"コマ送り再生（高速処理）", "Fast mode (skip frames in between)"}},
        {IDC_ABOUT, {"バージョン情報", "About"}},
        {IDC_INTERVAL_UNIT, {"フレーム数", "Frames"}},
        {IDC_BROWSE_MOVIE, {"・・・", "Browse…"}},
        {IDC_STEP_FORWARD, {">>", ">>"}},
    };
    for (const UiLanguage language : kLanguages) {
        SCOPED_TRACE(NameOf(language));
        CStillpickDlg& shown = MakeDialog(language);
        for (const auto& c : cases) {
            EXPECT_EQ(Text(c.id), c.text.In(language)) << c.id;
        }
        std::vector<std::string> labels;
        for (const QLabel* label : shown.findChildren<QLabel*>()) {
            labels.push_back(label->text().toStdString());
        }
        std::sort(labels.begin(), labels.end());
        // The first is the movie's line, empty while no movie is open.
        EXPECT_EQ(
            labels,
            (language == UiLanguage::Japanese
                 ? std::vector<std::string>{"", "出力間隔", "動画ファイル", "画像出力先フォルダ"}
                 : std::vector<std::string>{"", "Interval", "Movie file", "Output folder"}));
        // The interval's unit switches in the same language.
        QTest::mouseClick(shown.DlgItem<QAbstractButton>(IDC_INTERVAL_UNIT), Qt::LeftButton);
        EXPECT_EQ(Text(IDC_INTERVAL_UNIT), (Both{"秒数", "Seconds"}.In(language)));
    }
}

TEST_F(InEachLanguage, EveryControlSaysWhatItDoes) {
    std::map<QWidget*, std::string> japanese;
    for (const UiLanguage language : kLanguages) {
        SCOPED_TRACE(NameOf(language));
        CStillpickDlg& shown = MakeDialog(language);
        // Every control of the window, the bar and the view in place of their templates too.
        int controls = 0;
        for (QWidget* control : shown.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            ++controls;
            EXPECT_FALSE(control->toolTip().isEmpty()) << control->metaObject()->className();
        }
        EXPECT_EQ(controls, static_cast<int>(MainDialogTemplate().controls.size()));
        EXPECT_EQ(shown.m_bar.parentWidget(), &shown);
        EXPECT_EQ(shown.m_view.parentWidget(), &shown);
        const std::string fastMode = shown.GetDlgItem(IDC_FAST_MODE)->toolTip().toStdString();
        if (language == UiLanguage::Japanese) {
            EXPECT_NE(fastMode.find("書き出すフレームだけを読み"), std::string::npos) << fastMode;
        } else {
            EXPECT_NE(fastMode.find("only the frames to be written are read"), std::string::npos)
                << fastMode;
            EXPECT_NE(fastMode.find("skipped"), std::string::npos) << fastMode;
            // No Japanese is left in an English tooltip.
            for (QWidget* control : shown.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                const QString tip = control->toolTip();
                EXPECT_TRUE(std::all_of(tip.begin(), tip.end(), [](QChar c) {
                    return c.unicode() < 0x2000;
                })) << tip.toStdString();
            }
        }
    }
}

TEST_F(InEachLanguage, MessagesOfRealFailures) {
    const std::string missing = temp / "missing.mp4";
    const std::string movie =
        WriteIndexedMovie(temp.Path(), "walk", MovieRecipe{.frames = 12}).string();
    const std::filesystem::path out = temp.Path() / "walk_images";
    for (const UiLanguage language : kLanguages) {
        SCOPED_TRACE(NameOf(language));
        CStillpickDlg& shown = MakeDialog(language);
        prompts.messages.clear();

        shown.OnExportOneFrame();
        shown.m_moviePath = missing;
        shown.OpenMovie();
        shown.SetDlgItemText(IDC_INTERVAL, "abc");
        shown.UpdateData(true);

        // The earlier images in the proposed folder, counted by kind; answered with Cancel.
        shown.m_moviePath = movie;
        ASSERT_TRUE(shown.OpenMovie());
        std::filesystem::create_directories(out);
        for (const char* name : {"a.jpg", "b.jpg", "c.png"}) {
            std::ofstream(out / name) << name;
        }
        prompts.answers = {platform::MessageAnswer::Cancel};
        shown.OnStartExport();
        EXPECT_FALSE(shown.HasWorker());
        std::filesystem::remove(out / "b.jpg");
        std::filesystem::remove(out / "c.png");
        prompts.answers = {platform::MessageAnswer::Cancel};
        shown.OnStartExport();

        const std::vector<std::string> expected =
            language == UiLanguage::Japanese
                ? std::vector<std::string>{"動画ファイルが開かれていません",
                                           "動画ファイルを開けません\n" + missing +
                                               "\nファイルが見つかりません",
                                           "数字を入力してください。",
                                           "出力先フォルダに既存の画像ファイルが3個あります（jpg "
                                           "2個、png 1個）\nゴミ箱に移しますか？",
                                           "出力先フォルダに既存の画像ファイルが1個あります（jpg "
                                           "1個）\nゴミ箱に移しますか？"}
                : std::vector<std::string>{
                      "No movie is open", "Cannot open the movie\n" + missing + "\nFile not found",
                      "Please enter a number.",
                      "The output folder already holds 3 images (2 jpg, 1 png).\nMove them to the "
                      "trash?",
                      "The output folder already holds 1 image (1 jpg).\nMove it to the trash?"};
        EXPECT_EQ(prompts.MessageTexts(), expected);
        // The question's buttons say what they do.
        ASSERT_FALSE(prompts.questionButtons.empty());
        const platform::QuestionButtons& buttons = prompts.questionButtons.back();
        EXPECT_EQ(buttons.yes, (Both{"はい", "Move to Trash"}.In(language)));
        EXPECT_EQ(buttons.no, (Both{"いいえ", "Keep and Export"}.In(language)));
        EXPECT_EQ(buttons.cancel, (Both{"キャンセル", "Cancel"}.In(language)));
        prompts.questionButtons.clear();
        std::filesystem::remove_all(out);
    }
}

TEST_F(InEachLanguage, TheBarItsMenuAndTheRunTexts) {
    for (const UiLanguage language : kLanguages) {
        SCOPED_TRACE(NameOf(language));
        CStillpickDlg& shown = MakeDialog(language);
        shown.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown));
        // The menu as it opens: its items read, then closed unchosen.
        std::vector<std::string> items;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (menu == nullptr || !menu->isVisible()) {
                return;
            }
            for (const QAction* action : menu->actions()) {
                items.push_back(action->isSeparator() ? "-" : action->text().toStdString());
            }
            menu->close();
        });
        poll.start(5);
        shown.ShowContextMenu(shown.mapToGlobal(QPoint(20, 20)));
        poll.stop();
        EXPECT_EQ(items,
                  (language == UiLanguage::Japanese
                       ? std::vector<std::string>{"このフレームから開始", "このフレームで終了", "-",
                                                  "開始フレームへ移動", "終了フレームへ移動", "-",
                                                  "画像の設定…"}
                       : std::vector<std::string>{
                             "Set Start Mark at Position Line", "Set End Mark at Position Line",
                             "-", "Go to start mark", "Go to end mark", "-", "Image Settings…"}));

        EXPECT_EQ(timeline::EstimateLine("", {0, 240, 0, 299}, 60),
                  (Both{"出力枚数: 5", "5 images will be exported"}.In(language)));
        EXPECT_EQ(RunProgressText(kImagesUnit, {1, 0, 0, 300, std::nullopt}),
                  (Both{"1 枚 (0%)", "1 image (0%)"}.In(language)));
        EXPECT_EQ(RunProgressText(kImagesUnit, {5, 240, 0, 300, std::nullopt}),
                  (Both{"5 枚 (80%)", "5 images (80%)"}.In(language)));
        EXPECT_EQ(RunProgressText(kClipFramesUnit, {2, 60, 0, 300, std::nullopt}),
                  (Both{"2 フレーム (20%)", "2 frames (20%)"}.In(language)));
        EXPECT_EQ(
            ProgressLine("a", {1, 5, 10, 1.0}),
            (Both{"a  1 枚  50%  5.0 fps  残り 0:01", "a  1 image  50%  5.0 fps  0:01 left"}.In(
                language)));
    }
}

TEST_F(InEachLanguage, TheImageSettingsWindowSpeaksIt) {
    for (const UiLanguage language : kLanguages) {
        SCOPED_TRACE(NameOf(language));
        InstallTranslations(language);
        const CImageSettingsDlg window({ImageFormat::Png, {}, "{name}_{frame:06}", false, {}},
                                       "png");
        EXPECT_EQ(window.windowTitle().toStdString(),
                  (Both{"画像の設定", "Image Settings"}.In(language)));
        const auto* form = window.findChild<QFormLayout*>();
        ASSERT_NE(form, nullptr);
        const struct {
            QWidget* field;
            Both label;
        } labels[] = {
            {window.m_format, {"形式", "Format"}},
            {window.m_quality, {"画質", "Quality"}},
            {window.m_size, {"大きさ", "Size"}},
            {window.m_namePattern, {"画像の名前", "Image names"}},
            {window.m_frameChoice, {"フレームの選び方", "Frames"}},
        };
        for (const auto& c : labels) {
            const auto* label = qobject_cast<QLabel*>(form->labelForField(c.field));
            ASSERT_NE(label, nullptr) << c.label.japanese;
            EXPECT_EQ(label->text().toStdString(), c.label.In(language));
            EXPECT_FALSE(c.field->toolTip().isEmpty()) << c.label.japanese;
        }
        const std::vector<std::string> sizes = {
            Both{"元の大きさ", "Original size"}.In(language),
            Both{"縦横半分", "Half size"}.In(language),
            Both{"幅×高さに収める", "Shrink to fit width × height"}.In(language),
            Both{"幅を指定", "Fixed width"}.In(language)};
        for (int i = 0; i < window.m_size->count(); ++i) {
            EXPECT_EQ(window.m_size->itemText(i).toStdString(), sizes[static_cast<std::size_t>(i)]);
        }
        EXPECT_EQ(window.m_writeFrameList->text().toStdString(),
                  (Both{"書き出した画像の一覧 (<名前>_frames.csv) も書き出す",
                        "Also save a frame list (<name>_frames.csv)"}
                       .In(language)));
        EXPECT_EQ(window.m_formatNote->text().toStdString(),
                  (Both{"作業フォルダの settings.ini により、形式は png です",
                        "The format is png, as settings.ini in the working folder says"}
                       .In(language)));
        const auto* buttons = window.findChild<QDialogButtonBox*>();
        EXPECT_EQ(buttons->button(QDialogButtonBox::Cancel)->text().toStdString(),
                  (Both{"キャンセル", "Cancel"}.In(language)));
    }
}

TEST_F(InEachLanguage, QtsOwnButtonsFollow) {
    for (const UiLanguage language : kLanguages) {
        SCOPED_TRACE(NameOf(language));
        InstallTranslations(language);
        QMessageBox box;
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        EXPECT_EQ(box.button(QMessageBox::Yes)->text().toStdString(),
                  (Both{"はい(&Y)", "&Yes"}.In(language)));
        EXPECT_EQ(box.button(QMessageBox::Cancel)->text().toStdString(),
                  (Both{"キャンセル", "Cancel"}.In(language)));
        // The file dialog's Type column, which Qt's Japanese lacks.
        EXPECT_EQ(QCoreApplication::translate("QAbstractFileIconProvider", "Folder",
                                              "All other platforms")
                      .toStdString(),
                  (Both{"フォルダ", "Folder"}.In(language)));
    }
}

// The real executable, with only the given locale variables in its environment.
struct ProcessResult {
    int status = -1;
    std::string out;
    std::string err;
};

ProcessResult Stillpick(const std::vector<std::pair<const char*, const char*>>& locale,
                        const QStringList& arguments) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name :
         {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG", "DISPLAY", "WAYLAND_DISPLAY"}) {
        environment.remove(QString::fromUtf8(name));
    }
    for (const auto& [name, value] : locale) {
        environment.insert(QString::fromUtf8(name), QString::fromUtf8(value));
    }
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(STILLPICK_EXECUTABLE), arguments);
    EXPECT_TRUE(process.waitForStarted());
    EXPECT_TRUE(process.waitForFinished(testing_support::kEventWaitMs * 20));
    ProcessResult run;
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput().toStdString();
    run.err = process.readAllStandardError().toStdString();
    return run;
}

using Locale = std::vector<std::pair<const char*, const char*>>;

TEST(CommandLineLanguage, ChosenFromTheEnvironment) {
    const struct {
        Locale locale;
        UiLanguage language;
    } cases[] = {
        {{}, UiLanguage::Japanese},
        {{{"LANG", "ja_JP.UTF-8"}}, UiLanguage::Japanese},
        {{{"LANG", "C"}}, UiLanguage::Japanese},
        {{{"LC_ALL", "POSIX"}}, UiLanguage::Japanese},
        {{{"LANG", "en_US.UTF-8"}}, UiLanguage::English},
        {{{"LANG", "de_DE.UTF-8"}}, UiLanguage::English},
        {{{"LANG", "ja_JP.UTF-8"}, {"LC_ALL", "en_GB.UTF-8"}}, UiLanguage::English},
        {{{"LANG", "en_US.UTF-8"}, {"LC_MESSAGES", "ja_JP.UTF-8"}}, UiLanguage::Japanese},
        {{{"LANG", "ja_JP.UTF-8"}, {"LANGUAGE", "en_US"}}, UiLanguage::English},
        {{{"LANG", "de_DE.UTF-8"}, {"LANGUAGE", "de:ja"}}, UiLanguage::Japanese},
        // In the C locale LANGUAGE is left aside, as gettext leaves it.
        {{{"LANG", "C"}, {"LANGUAGE", "en"}}, UiLanguage::Japanese},
        {{{"LC_ALL", "C.UTF-8"}, {"LANGUAGE", "en_US"}}, UiLanguage::Japanese},
        {{{"LANGUAGE", "en"}}, UiLanguage::Japanese},
    };
    for (const auto& c : cases) {
        std::string trace;
        for (const auto& [name, value] : c.locale) {
            trace += std::string(name) + "=" + value + " ";
        }
        SCOPED_TRACE(trace);
        const ProcessResult run = Stillpick(c.locale, {QStringLiteral("--bogus")});
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err, c.language == UiLanguage::Japanese
                               ? "stillpick: 不明なオプションです: --bogus\n"
                                 "オプションの一覧: stillpick --help\n"
                               : "stillpick: Unknown option: --bogus\n"
                                 "Try 'stillpick --help' for more information.\n");
    }
}

TEST(CommandLineLanguage, HelpWindowAndExportInBoth) {
    TempFolder temp;
    const std::string movie =
        WriteIndexedMovie(temp.Path(), "walk", MovieRecipe{.frames = 12}).string();
    const struct {
        Locale locale;
        const char* usage;
        std::vector<const char*> help;
        const char* noDisplay;
        const char* folder;
        const char* done;
    } cases[] = {
        {{{"LANG", "ja_JP.UTF-8"}},
         "使い方: stillpick ",
         {"動画ファイルから静止画を書き出します。", "使い方を表示して終了します。",
          "コマ送り再生（高速処理）: 書き出すフレームだけを読みます。"},
         "stillpick: ディスプレイがないためウィンドウを開けません (--export "
         "ならディスプレイなしで書き出せます)\n",
         "ja",
         ": 完了 3 枚 → "},
        {{{"LANG", "en_US.UTF-8"}},
         "Usage: stillpick ",
         {"Turn movie files into still images.", "Show this help and exit.",
          "Fast mode: read only the frames to be written.", "Options:", "Arguments:"},
         "stillpick: Cannot open the window: there is no display (--export works without one)\n",
         "en",
         ": done, 3 images → "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.usage);
        const ProcessResult help = Stillpick(c.locale, {QStringLiteral("--help")});
        EXPECT_EQ(help.status, 0);
        EXPECT_EQ(help.out.rfind(c.usage, 0), 0u) << help.out;
        for (const char* part : c.help) {
            EXPECT_NE(help.out.find(part), std::string::npos) << part << "\n" << help.out;
        }

        const ProcessResult window = Stillpick(c.locale, {});
        EXPECT_EQ(window.status, 1);
        EXPECT_EQ(window.err, c.noDisplay);

        const std::string out = temp / c.folder;
        const ProcessResult run =
            Stillpick(c.locale, {QStringLiteral("--export"), QStringLiteral("--every"),
                                 QStringLiteral("5"), QStringLiteral("--out"),
                                 QString::fromStdString(out), QString::fromStdString(movie)});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_NE(run.out.find(movie + c.done + out + " ("), std::string::npos) << run.out;
    }
}

}  // namespace
