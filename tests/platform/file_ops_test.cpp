// File operations: one folder level or every missing one made, one level listed, files (never
// folders) deleted, and only folders opened in the file manager.
#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QObject>
#include <QUrl>
#include <algorithm>
#include <cerrno>
#include <fstream>
#include <optional>

#include "platform/file_ops.h"
#include "tests/support/temp_folder.h"

namespace {

using testing_support::TempFolder;

// The stream is a temporary, so it is flushed and closed at the end of this statement and the
// one-byte file is complete before the caller goes on.
void Touch(const std::string& path) {
    std::ofstream(path) << "x";
}

TEST(FileOps, MakesOnlyTheLastLevelAndSaysWhyNot) {
    using platform::WriteFailure;
    using platform::WriteProblem;
    TempFolder temp;
    Touch(temp / "file");
    // An empty optional means success; a failure carries the path, the problem and the error
    // number.
    EXPECT_EQ(platform::MakeOneFolderLevel(temp / "out"), std::nullopt);
    EXPECT_TRUE(platform::IsDirectory(temp / "out"));
    // The third case relies on the folder "out" made just above. This function reports an existing
    // folder as EEXIST, unlike MakeFolderLevels, which accepts it.
    const struct {
        std::string path;
        WriteFailure failure;
    } cases[] = {
        {temp / "missing/out", {temp / "missing/out", WriteProblem::NoFolder, ENOENT}},
        {"", {"", WriteProblem::NoFolder, ENOENT}},
        {temp / "out", {temp / "out", WriteProblem::Other, EEXIST}},  // exists already
        {temp / "file/out", {temp / "file/out", WriteProblem::NotAFolder, ENOTDIR}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::MakeOneFolderLevel(c.path), c.failure) << c.path;
    }
}

TEST(FileOps, MakesEveryMissingLevelAndNamesTheOneThatFails) {
    using platform::WriteFailure;
    using platform::WriteProblem;
    TempFolder temp;
    Touch(temp / "file");
    // The cases run in order on one folder: the first makes a, b and c, the second finds them
    // there and still succeeds. The trailing slash of "a/d/" must not count as a further, nameless
    // level. For "file/e/f" the failure names "file", the level that stopped the work, and not the
    // path asked for.
    const struct {
        std::string path;
        std::optional<WriteFailure> failure;
    } cases[] = {
        {temp / "a/b/c", std::nullopt},
        {temp / "a/b/c", std::nullopt},  // there already
        {temp / "a/d/", std::nullopt},
        {temp / "file", WriteFailure{temp / "file", WriteProblem::NotAFolder, ENOTDIR}},
        {temp / "file/e/f", WriteFailure{temp / "file", WriteProblem::NotAFolder, ENOTDIR}},
        {"", WriteFailure{"", WriteProblem::NoFolder, ENOENT}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::MakeFolderLevels(c.path), c.failure) << c.path;
    }
    // Success was only reported so far; these two checks show that the folders really exist.
    EXPECT_TRUE(platform::IsDirectory(temp / "a/b/c"));
    EXPECT_TRUE(platform::IsDirectory(temp / "a/d"));
}

TEST(FileOps, ListsOneLevelAndMarksFolders) {
    TempFolder temp;
    Touch(temp / "a.jpg");
    Touch(temp / "日本語.png");
    std::filesystem::create_directory(temp.Path() / "sub");
    Touch(temp / "sub/deep.jpg");
    auto entries = platform::ListFolder(temp.Path().string());
    // A folder's entries come in no fixed order. Sorting compares the bytes of the names as
    // unsigned values, so the Japanese name, whose UTF-8 starts with 0xE6, comes after "a.jpg" and
    // "sub".
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return a.name < b.name; });
    // A listing that went into "sub" would give four entries with deep.jpg. The assertion ends the
    // test on a wrong size, before the indexing below could run past the end.
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].name, "a.jpg");
    EXPECT_FALSE(entries[0].isDirectory);
    EXPECT_EQ(entries[1].name, "sub");
    EXPECT_TRUE(entries[1].isDirectory);
    EXPECT_EQ(entries[2].name, "日本語.png");
    // A folder that does not exist gives an empty list and no exception.
    EXPECT_TRUE(platform::ListFolder(temp / "missing").empty());
}

TEST(FileOps, DeletesFilesButNeverFolders) {
    TempFolder temp;
    Touch(temp / "a.jpg");
    // A folder named like a picture: the refusal has to come from what the path is, not from its
    // extension.
    std::filesystem::create_directory(temp.Path() / "b.jpg");
    EXPECT_TRUE(platform::DeleteFilePath(temp / "a.jpg"));
    EXPECT_FALSE(platform::PathExists(temp / "a.jpg"));
    EXPECT_FALSE(platform::DeleteFilePath(temp / "b.jpg"));
    EXPECT_TRUE(platform::IsDirectory(temp / "b.jpg"));
    // Deleting a file that is not there counts as a failure, not as already done.
    EXPECT_FALSE(platform::DeleteFilePath(temp / "missing.jpg"));
}

// Takes the place of the desktop's file manager and records what would have been opened. Qt calls
// the slot by its name, which needs Q_OBJECT and, as the class lives in a source file, the moc
// include at the end.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    std::vector<QUrl> urls;
public slots:
    void Open(const QUrl& url) { urls.push_back(url); }
};

TEST(FileOps, OpensFoldersButNeverLaunchesFiles) {
    TempFolder temp;
    Touch(temp / "movie.mp4");
    UrlCatcher catcher;
    // From here until the handler is unset, file URLs reach the catcher and no real program is
    // started. The string has to match the slot's name exactly.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "Open");
    using platform::FolderOpening;
    EXPECT_EQ(platform::OpenFolderInFileManager(temp.Path().string()), FolderOpening::Opened);
    EXPECT_EQ(platform::OpenFolderInFileManager(temp / "movie.mp4"), FolderOpening::NotAFolder);
    EXPECT_EQ(platform::OpenFolderInFileManager(temp / "missing"), FolderOpening::NotAFolder);
    // Unset before the assertion, which may leave the test early, so that the handler does not
    // stay registered for a catcher that is gone.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    // Three calls but one URL: the movie and the missing path were turned down before anything was
    // handed to the desktop.
    ASSERT_EQ(catcher.urls.size(), 1u);
    EXPECT_EQ(catcher.urls[0].toLocalFile().toStdString(), temp.Path().string());
}

}  // namespace

#include "file_ops_test.moc"
