// The install step: `cmake --install` into a DESTDIR puts the executable, the desktop entry, the
// metainfo and the icons in their places, and the desktop's validators accept both files.
#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/temp_folder.h"

namespace {

constexpr const char* kAppId = "org.stillpick.Stillpick";
constexpr int kProcessLimitMs = 300000;

struct Result {
    int status = -1;
    std::string output;  // standard output and error together
};

Result RunProgram(
    const QString& program, const QStringList& arguments,
    const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    Result result;
    if (!process.waitForStarted()) {
        result.output = "cannot start " + program.toStdString();
        return result;
    }
    EXPECT_TRUE(process.waitForFinished(kProcessLimitMs)) << program.toStdString();
    result.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.output = process.readAll().toStdString();
    return result;
}

std::string ReadText(const std::filesystem::path& path) {
    std::stringstream text;
    text << std::ifstream(path).rdbuf();
    return text.str();
}

class Install : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        root = new testing_support::TempFolder;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DESTDIR"), QString::fromStdString(root->Path()));
        installed = new Result(RunProgram(
            QStringLiteral(STILLPICK_CMAKE),
            {QStringLiteral("--install"), QStringLiteral(STILLPICK_BUILD_DIR),
             QStringLiteral("--prefix"), QStringLiteral("/usr"), QStringLiteral("--strip")},
            environment));
    }
    static void TearDownTestSuite() {
        delete installed;
        delete root;
    }

    static std::filesystem::path Usr(const std::string& path) {
        return root->Path() / "usr" / path;
    }

    static testing_support::TempFolder* root;
    static Result* installed;
};

testing_support::TempFolder* Install::root = nullptr;
Result* Install::installed = nullptr;

TEST_F(Install, PutsEveryFileInItsPlace) {
    ASSERT_EQ(installed->status, 0) << installed->output;
    const std::filesystem::path executable = Usr("bin/stillpick");
    ASSERT_TRUE(std::filesystem::is_regular_file(executable));
    EXPECT_NE(
        std::filesystem::status(executable).permissions() & std::filesystem::perms::owner_exec,
        std::filesystem::perms::none);
    const Result version =
        RunProgram(QString::fromStdString(executable.string()), {QStringLiteral("--version")});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.output, "Stillpick 1.03\n");

    EXPECT_TRUE(std::filesystem::is_regular_file(
        Usr(std::string("share/applications/") + kAppId + ".desktop")));
    EXPECT_TRUE(std::filesystem::is_regular_file(
        Usr(std::string("share/metainfo/") + kAppId + ".metainfo.xml")));
    for (int size : {16, 32, 48, 64, 128}) {
        const std::string edge = std::to_string(size);
        const std::filesystem::path icon =
            Usr("share/icons/hicolor/" + edge + "x" + edge + "/apps/" + kAppId + ".png");
        const QImage image(QString::fromStdString(icon.string()));
        EXPECT_EQ(image.size(), QSize(size, size)) << icon;
    }
    const std::string scalable =
        ReadText(Usr(std::string("share/icons/hicolor/scalable/apps/") + kAppId + ".svg"));
    EXPECT_NE(scalable.find("<svg"), std::string::npos);
    EXPECT_NE(scalable.find("viewBox=\"0 0 128 128\""), std::string::npos);
    EXPECT_NE(ReadText(Usr("share/doc/stillpick/LICENSE")).find("Version 3, 29 June 2007"),
              std::string::npos);
}

TEST_F(Install, TheBinaryIsStrippedAndTheManualPageReads) {
    ASSERT_EQ(installed->status, 0) << installed->output;
    const Result sections = RunProgram(QStringLiteral("readelf"),
                                       {QStringLiteral("--section-headers"),
                                        QString::fromStdString(Usr("bin/stillpick").string())});
    ASSERT_EQ(sections.status, 0) << sections.output;
    EXPECT_EQ(sections.output.find(".debug_info"), std::string::npos) << "not stripped";
    EXPECT_EQ(sections.output.find(".symtab"), std::string::npos) << "not stripped";

    const std::filesystem::path page = Usr("share/man/man1/stillpick.1");
    ASSERT_TRUE(std::filesystem::is_regular_file(page));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("MANWIDTH"), QStringLiteral("80"));
    environment.insert(QStringLiteral("MANPAGER"), QStringLiteral("cat"));
    environment.insert(QStringLiteral("PAGER"), QStringLiteral("cat"));
    const Result man =
        RunProgram(QStringLiteral("man"),
                   {QStringLiteral("-l"), QString::fromStdString(page.string())}, environment);
    EXPECT_EQ(man.status, 0) << "man (package man-db): " << man.output;
    // Every option of the help text is in the page, and so are the exit statuses.
    for (const char* part :
         {"--help",    "--version",  "--export",        "--every N",   "--every-seconds S",
          "--from F",  "--to T",     "--fast",          "--format",    "--out DIR",
          "--replace", "--keep",     "--jobs N",        "--quiet",     "--recursive",
          "--resume",  "--progress", "--manifest FILE", "EXIT STATUS", "130"}) {
        EXPECT_NE(man.output.find(part), std::string::npos) << part << "\n" << man.output;
    }
}

TEST_F(Install, DesktopEntryOpensMoviesAndSpeaksJapanese) {
    ASSERT_EQ(installed->status, 0) << installed->output;
    const std::string entry =
        ReadText(Usr(std::string("share/applications/") + kAppId + ".desktop"));
    for (const char* line :
         {"\nExec=stillpick %f\n", "\nName=Stillpick\n",
          "\nName[ja]=", "\nComment=", "\nComment[ja]=", "\nIcon=org.stillpick.Stillpick\n",
          "video/mp4;", "video/x-matroska;", "video/quicktime;", "video/x-msvideo;"}) {
        EXPECT_NE(entry.find(line), std::string::npos) << line;
    }
    const std::string metainfo =
        ReadText(Usr(std::string("share/metainfo/") + kAppId + ".metainfo.xml"));
    EXPECT_NE(metainfo.find(std::string("<id>") + kAppId + "</id>"), std::string::npos);
    EXPECT_NE(metainfo.find(std::string(">") + kAppId + ".desktop</launchable>"),
              std::string::npos);
    EXPECT_NE(metainfo.find("<release version=\"1.03\""), std::string::npos);
    EXPECT_NE(metainfo.find("<project_license>GPL-3.0-or-later</project_license>"),
              std::string::npos);
    // What a software centre shows: screenshots, the homepage, who makes it, every format.
    for (const char* part : {"<screenshot type=\"default\">", "<url type=\"homepage\">",
                             "<developer_name>", "JPEG, PNG or WebP"}) {
        EXPECT_NE(metainfo.find(part), std::string::npos) << part;
    }
}

TEST_F(Install, BothFilesPassTheirValidators) {
    ASSERT_EQ(installed->status, 0) << installed->output;
    const Result desktop =
        RunProgram(QStringLiteral("desktop-file-validate"),
                   {QString::fromStdString(
                       Usr(std::string("share/applications/") + kAppId + ".desktop").string())});
    EXPECT_EQ(desktop.status, 0) << "desktop-file-validate (package desktop-file-utils): "
                                 << desktop.output;
    EXPECT_EQ(desktop.output.find("error"), std::string::npos) << desktop.output;
    const Result appstream =
        RunProgram(QStringLiteral("appstreamcli"),
                   {QStringLiteral("validate"), QStringLiteral("--no-net"),
                    QString::fromStdString(
                        Usr(std::string("share/metainfo/") + kAppId + ".metainfo.xml").string())});
    EXPECT_EQ(appstream.status, 0) << "appstreamcli (package appstream): " << appstream.output;
}

}  // namespace
