// Opening a movie by typed path, by the file dialog and by a drop.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QUrl>
#include <filesystem>
#include <fstream>

#include <sys/stat.h>

#include "app/app_globals.h"
#include "app/stillpick_dlg.h"
#include "res/resource.h"
#include "tests/support/dialog_waits.h"
#include "tests/support/event_wait.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_movie.h"
#include "texts/open_problem_text.h"

namespace {

using testing_support::MovieRecipe;
using testing_support::ReadFrameIndex;
using testing_support::TempFolder;
using testing_support::WriteIndexedMovie;

class OpenMovie : public ::testing::Test {
protected:
    void SetUp() override {
        dialog.Create();
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        movie = WriteIndexedMovie(temp.Path(), "walk", MovieRecipe{.frames = 25}).string();
        other = WriteIndexedMovie(
                    temp.Path(), "other",
                    MovieRecipe{.frames = 12, .fps = 25.0, .fourcc = "mp4v", .extension = ".mp4"})
                    .string();
    }
    void TearDown() override { g_capture.Release(); }

    QLineEdit* PathEdit() { return dialog.DlgItem<QLineEdit>(IDC_MOVIE_PATH); }

    void TypePathAndLeave(const std::string& path, Qt::Key key) {
        PathEdit()->setFocus();
        PathEdit()->setText(QString::fromStdString(path));
        QTest::keyClick(PathEdit(), key);
    }

    int ShownIndex() { return ReadFrameIndex(dialog.m_view.Image()); }

    // Marks a state that only a reopen resets.
    void Disturb() {
        dialog.m_bar.m_startFrame = 3;
        dialog.m_bar.m_curFrame = 5;
    }
    bool WasReopened() { return dialog.m_bar.m_startFrame == 0 && dialog.m_bar.m_curFrame == 0; }

    void Drop(const std::vector<std::string>& paths) {
        QMimeData data;
        QList<QUrl> urls;
        for (const std::string& path : paths) {
            urls.push_back(QUrl::fromLocalFile(QString::fromStdString(path)));
        }
        data.setUrls(urls);
        DropData(data);
    }

    // A drop as file managers send it: a text/uri-list of percent-encoded URIs, each line ended
    // by CR LF.
    void DropUriList(const std::string& uriList) {
        QMimeData data;
        data.setData(QStringLiteral("text/uri-list"), QByteArray::fromStdString(uriList));
        DropData(data);
    }

    void DropData(QMimeData& data) {
        const QPoint at(100, 200);
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&dialog, &enter);
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&dialog, &drop);
    }

    testing_support::ScriptedPrompts prompts;
    TempFolder temp;
    std::string movie;
    std::string other;
    CStillpickDlg dialog;
};

TEST_F(OpenMovie, TypedPathOpensOnTab) {
    TypePathAndLeave(movie, Qt::Key_Tab);
    EXPECT_EQ(dialog.m_moviePath, movie);
    EXPECT_EQ(dialog.m_bar.m_maxFrame, 24);
    EXPECT_EQ(dialog.m_bar.m_endFrame, 24);
    EXPECT_EQ(dialog.m_bar.m_startFrame, 0);
    EXPECT_EQ(dialog.m_bar.m_curFrame, 0);
    EXPECT_DOUBLE_EQ(dialog.m_fps, 30.0);
    EXPECT_EQ(ShownIndex(), 0);
    EXPECT_EQ(dialog.m_outputFolder, temp / "walk_images");
    EXPECT_EQ(dialog.GetDlgItemText(IDC_OUTPUT_FOLDER), temp / "walk_images");
    EXPECT_EQ(dialog.m_prevMoviePath, movie);
}

TEST_F(OpenMovie, TypedPathOpensOnEnterAndTheDialogStaysOpen) {
    TypePathAndLeave(other, Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(QApplication::focusWidget(), dialog.GetDlgItem(IDC_BROWSE_MOVIE));
    EXPECT_EQ(dialog.m_bar.m_maxFrame, 11);
    EXPECT_DOUBLE_EQ(dialog.m_fps, 25.0);
    EXPECT_EQ(ShownIndex(), 0);
}

TEST_F(OpenMovie, LeavingWithTheSamePathDoesNotReopen) {
    TypePathAndLeave(movie, Qt::Key_Tab);
    Disturb();
    TypePathAndLeave(movie, Qt::Key_Tab);
    EXPECT_FALSE(WasReopened());
    TypePathAndLeave(other, Qt::Key_Tab);
    EXPECT_TRUE(WasReopened());
}

TEST_F(OpenMovie, LettersInTheIntervalStillOpenTheTypedPath) {
    dialog.DlgItem<QLineEdit>(IDC_INTERVAL)->setText(QStringLiteral("abc"));
    TypePathAndLeave(movie, Qt::Key_Tab);
    EXPECT_EQ(prompts.MessageTexts(), std::vector<std::string>{"数字を入力してください。"});
    EXPECT_EQ(dialog.m_bar.m_maxFrame, 24);
    EXPECT_DOUBLE_EQ(dialog.m_interval, 60.0);
}

TEST_F(OpenMovie, APathThatDoesNotOpenIsReportedAndTheOpenMovieStays) {
    const std::string notes = temp / "notes.txt";
    std::ofstream(notes) << "not a movie";
    const std::string pipe = temp / "pipe.mp4";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const std::string playlist = temp / "list.ffconcat";
    std::ofstream(playlist) << "ffconcat version 1.0\nfile 'pipe.mp4'\n";
    const struct {
        std::string path;
        std::string reason;
    } cases[] = {
        {temp / "missing.mp4", OpenProblemText(OpenProblem::Missing)},
        {temp.Path().string(), OpenProblemText(OpenProblem::Folder)},
        {notes, OpenProblemText(OpenProblem::NotAMovie)},
        // A named pipe would block a reader for good: refused before any reader opens it.
        {pipe, OpenProblemText(OpenProblem::NotRegularFile)},
        // So would a playlist that names it.
        {playlist, OpenProblemText(OpenProblem::OtherFiles)},
    };
    TypePathAndLeave(movie, Qt::Key_Tab);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        prompts.messages.clear();
        Disturb();
        TypePathAndLeave(c.path, Qt::Key_Tab);
        EXPECT_EQ(prompts.MessageTexts(), std::vector<std::string>{"動画ファイルを開けません\n" +
                                                                   c.path + "\n" + c.reason});
        // The movie that was open still is, with all that goes with it, its path in the field.
        EXPECT_TRUE(g_capture.IsOpened());
        EXPECT_EQ(g_capture.FrameCount(), 25);
        EXPECT_EQ(dialog.m_bar.m_maxFrame, 24);
        EXPECT_EQ(dialog.m_bar.m_curFrame, 5);
        EXPECT_DOUBLE_EQ(dialog.m_fps, 30.0);
        EXPECT_EQ(dialog.m_outputFolder, temp / "walk_images");
        EXPECT_EQ(ShownIndex(), 0);
        EXPECT_EQ(dialog.m_moviePath, movie);
        EXPECT_EQ(PathEdit()->text().toStdString(), movie);
        // Leaving the field again tries nothing again.
        PathEdit()->setFocus();
        QTest::keyClick(PathEdit(), Qt::Key_Tab);
        EXPECT_EQ(prompts.messages.size(), 1u);
        EXPECT_FALSE(WasReopened());
    }
    // The single-frame export still writes the open movie's frame.
    dialog.m_bar.m_curFrame = 9;
    dialog.OnExportOneFrame();
    ASSERT_TRUE(testing_support::WaitForPreview(dialog));
    EXPECT_TRUE(std::filesystem::exists(temp.Path() / "walk_images" / "walk_000009.jpg"));
}

TEST_F(OpenMovie, AnEmptiedFieldNamesNoFileAndKeepsTheOpenMovie) {
    TypePathAndLeave(movie, Qt::Key_Tab);
    prompts.messages.clear();
    TypePathAndLeave("", Qt::Key_Tab);
    EXPECT_EQ(prompts.MessageTexts(), std::vector<std::string>{});
    EXPECT_TRUE(g_capture.IsOpened());
    EXPECT_EQ(dialog.m_moviePath, movie);
    EXPECT_EQ(PathEdit()->text().toStdString(), movie);
}

TEST_F(OpenMovie, APathThatDoesNotOpenWithNoMovieOpenStaysInTheField) {
    const std::string missing = temp / "missing.mp4";
    TypePathAndLeave(missing, Qt::Key_Tab);
    EXPECT_FALSE(g_capture.IsOpened());
    EXPECT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(PathEdit()->text().toStdString(), missing);
    EXPECT_EQ(dialog.m_prevMoviePath, missing);
    PathEdit()->setFocus();
    QTest::keyClick(PathEdit(), Qt::Key_Tab);
    EXPECT_EQ(prompts.messages.size(), 1u);
}

TEST_F(OpenMovie, FileDialogOpensAChosenFileOnce) {
    prompts.openFileChoices = {movie, movie, std::nullopt};
    auto* browse = dialog.DlgItem<QPushButton>(IDC_BROWSE_MOVIE);
    QTest::mouseClick(browse, Qt::LeftButton);
    EXPECT_EQ(PathEdit()->text().toStdString(), movie);
    EXPECT_EQ(dialog.m_bar.m_maxFrame, 24);
    Disturb();
    QTest::mouseClick(browse, Qt::LeftButton);  // the open file again
    EXPECT_FALSE(WasReopened());
    QTest::mouseClick(browse, Qt::LeftButton);  // cancelled
    EXPECT_FALSE(WasReopened());
    EXPECT_EQ(dialog.m_moviePath, movie);
    EXPECT_EQ(prompts.openFileDialogs, 3);
    // It opens where the open movie is, offering movie files first and then every file.
    EXPECT_EQ(prompts.openFileStarts.back(), temp.Path().string());
    ASSERT_EQ(prompts.openFileFilters.size(), 2u);
    EXPECT_EQ(prompts.openFileFilters.front().rfind("動画ファイル (*.mp4 ", 0), 0u);
    EXPECT_NE(prompts.openFileFilters.front().find(" *.mkv "), std::string::npos);
    EXPECT_EQ(prompts.openFileFilters.back(), "すべてのファイル (*)");
}

TEST_F(OpenMovie, DropOpensTheFirstFile) {
    Drop({other, movie});
    EXPECT_EQ(dialog.m_moviePath, other);
    EXPECT_EQ(PathEdit()->text().toStdString(), other);
    EXPECT_EQ(dialog.m_bar.m_maxFrame, 11);
    EXPECT_EQ(ShownIndex(), 0);
}

TEST_F(OpenMovie, DropOfTheOpenMovieOrOfAFileThatDoesNotOpenChangesNothing) {
    Drop({movie});
    Disturb();
    Drop({movie});
    EXPECT_FALSE(WasReopened());
    const std::string notAMovie = temp / "notes.txt";
    std::ofstream(notAMovie) << "not a movie";
    Drop({notAMovie});
    EXPECT_FALSE(WasReopened());
    EXPECT_TRUE(g_capture.IsOpened());
    EXPECT_EQ(dialog.m_moviePath, movie);
    EXPECT_EQ(dialog.m_bar.m_maxFrame, 24);
    EXPECT_EQ(prompts.MessageTexts(),
              std::vector<std::string>{"動画ファイルを開けません\n" + notAMovie + "\n" +
                                       OpenProblemText(OpenProblem::NotAMovie)});
}

TEST_F(OpenMovie, DroppedNameIsUsedWhole) {
    // A path well over 259 characters, with Japanese names on the way.
    std::filesystem::path folder = temp.Path();
    for (int level = 0; level < 8; ++level) {
        folder /= "とても長いフォルダの名前_" + std::to_string(level);
    }
    std::filesystem::create_directories(folder);
    const std::string longMovie = WriteIndexedMovie(folder, "動画", MovieRecipe{.frames = 7});
    ASSERT_GT(longMovie.size(), 259u);
    Drop({longMovie});
    EXPECT_EQ(dialog.m_moviePath, longMovie);
    EXPECT_EQ(dialog.m_bar.m_maxFrame, 6);
    EXPECT_EQ(dialog.m_outputFolder, (folder / "動画_images").string());
}

TEST_F(OpenMovie, DroppedUrisWithPercentEncodedJapaneseNamesOpen) {
    const std::filesystem::path folder = temp.Path() / "ドローン 飛行";
    std::filesystem::create_directories(folder);
    const std::string japanese =
        WriteIndexedMovie(folder, "空撮 #1 100%", MovieRecipe{.frames = 9}).string();
    // The URI as a file manager writes it, every byte outside plain ASCII percent-encoded.
    const QByteArray encoded = QUrl::fromLocalFile(QString::fromStdString(japanese)).toEncoded();
    ASSERT_TRUE(encoded.contains("%E7%A9%BA%E6%92%AE%20%231%20100%25")) << encoded.toStdString();

    DropUriList(encoded.toStdString() + "\r\n");
    EXPECT_EQ(dialog.m_moviePath, japanese);
    EXPECT_EQ(PathEdit()->text().toStdString(), japanese);
    EXPECT_EQ(dialog.m_bar.m_maxFrame, 8);
    EXPECT_EQ(ShownIndex(), 0);
    EXPECT_EQ(dialog.m_outputFolder, (folder / "空撮 #1 100%_images").string());

    // The same file named with the host "localhost", after another movie.
    Drop({movie});
    std::string withHost = encoded.toStdString();
    withHost.replace(0, std::string("file://").size(), "file://localhost");
    DropUriList("# a comment line of the list\r\n" + withHost + "\r\n");
    EXPECT_EQ(dialog.m_moviePath, japanese);
}

TEST_F(OpenMovie, TheBarFollowsTheCountedFramesOfTheMovie) {
    // A container that states too many frames: the count from the timestamps arrives later.
    TypePathAndLeave(movie, Qt::Key_Tab);
    dialog.m_bar.m_maxFrame = 40;
    dialog.m_bar.m_endFrame = 40;
    dialog.OnFrameCountKnown();
    EXPECT_EQ(dialog.m_bar.m_maxFrame, 24);
    EXPECT_EQ(dialog.m_bar.m_endFrame, 24);
    // An end mark the user set is left where it is.
    dialog.m_bar.m_maxFrame = 40;
    dialog.m_bar.m_endFrame = 10;
    dialog.OnFrameCountKnown();
    EXPECT_EQ(dialog.m_bar.m_maxFrame, 24);
    EXPECT_EQ(dialog.m_bar.m_endFrame, 10);
}

TEST_F(OpenMovie, FrameCountAndRateOfSeveralSizes) {
    const struct {
        MovieRecipe recipe;
        int maxFrame;
    } cases[] = {
        {MovieRecipe{.frames = 250, .width = 160, .height = 120}, 249},
        {MovieRecipe{.frames = 10, .width = 854, .height = 480, .fps = 29.97}, 9},
        {MovieRecipe{.frames = 10,
                     .width = 480,
                     .height = 854,
                     .fps = 24.0,
                     .fourcc = "mp4v",
                     .extension = ".mp4"},
         9},
    };
    int n = 0;
    for (const auto& c : cases) {
        const std::string path =
            WriteIndexedMovie(temp.Path(), "size" + std::to_string(n++), c.recipe);
        dialog.m_moviePath = path;
        EXPECT_TRUE(dialog.OpenMovie()) << path;
        EXPECT_EQ(dialog.m_bar.m_maxFrame, c.maxFrame) << path;
        EXPECT_NEAR(dialog.m_fps, c.recipe.fps, 0.01) << path;
        EXPECT_EQ(dialog.m_view.Image().cols, c.recipe.width) << path;
        EXPECT_EQ(dialog.m_view.Image().rows, c.recipe.height) << path;
        EXPECT_EQ(ShownIndex(), 0) << path;
    }
}

}  // namespace

namespace {

// Qt's own file dialog, as a user meets it: in the open movie's folder, movie files first.
TEST(RealFileDialog, OpensInTheOpenMoviesFolderOfferingMoviesFirst) {
    TempFolder temp;
    const std::filesystem::path folder = temp.Path() / "flights";
    std::filesystem::create_directories(folder);
    const std::string first =
        WriteIndexedMovie(folder, "first", MovieRecipe{.frames = 10}).string();
    const std::string second =
        WriteIndexedMovie(folder, "second", MovieRecipe{.frames = 12}).string();
    CStillpickDlg dialog;
    dialog.Create();
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    dialog.m_moviePath = first;
    ASSERT_TRUE(dialog.OpenMovie());

    bool seen = false;
    QString directory;
    QStringList filters;
    QString chosenFilter;
    const testing_support::ModalAnswer answer([&](QWidget* modal) {
        auto* chooser = qobject_cast<QFileDialog*>(modal);
        if (chooser == nullptr) {
            return false;
        }
        seen = true;
        directory = chooser->directory().absolutePath();
        filters = chooser->nameFilters();
        chosenFilter = chooser->selectedNameFilter();
        // The name typed into the dialog's name field, as a user does: a choice from the list
        // would need the folder listed first, which a busy machine may not have done yet.
        auto* name = chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (name == nullptr) {
            ADD_FAILURE() << "the file dialog has no name field";
            chooser->reject();
            return true;
        }
        name->setText(QStringLiteral("second.avi"));
        static_cast<QDialog*>(chooser)->accept();
        return true;
    });
    QTest::mouseClick(dialog.DlgItem<QPushButton>(IDC_BROWSE_MOVIE), Qt::LeftButton);
    ASSERT_TRUE(seen);
    EXPECT_EQ(directory.toStdString(), folder.string());
    ASSERT_EQ(filters.size(), 2);
    EXPECT_TRUE(filters[0].startsWith(QStringLiteral("動画ファイル (*.mp4 ")))
        << filters[0].toStdString();
    EXPECT_EQ(filters[1], QStringLiteral("すべてのファイル (*)"));
    EXPECT_EQ(chosenFilter, filters[0]);
    EXPECT_EQ(dialog.m_moviePath, second);
    EXPECT_EQ(dialog.m_bar.m_maxFrame, 11);
    g_capture.Release();
}

}  // namespace
