// Test main: a QApplication on the offscreen platform, set up as the program sets itself up for
// the layers the test program tests (tests/support/test_setup.h).
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "tests/support/test_setup.h"

namespace {

// The desktop folders the program writes to (its settings, the trash) are the test's own, so that
// a test never touches the user's: removed when the tests end.
std::string UseOwnDesktopFolders() {
    std::string home = QDir::tempPath().toStdString() + "/stillpick-test-home-XXXXXX";
    if (::mkdtemp(home.data()) == nullptr) {
        std::perror("mkdtemp");
        std::exit(1);
    }
    for (const char* name : {"share", "config"}) {
        std::filesystem::create_directories(home + "/" + name);
    }
    setenv("XDG_DATA_HOME", (home + "/share").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
    return home;
}

void SetDefaultEnvironment() {
    // The tests check the program's own (Japanese) texts: they and the programs they start run
    // in the C locale, as CI does, whatever the locale of the machine. The English is tested by
    // naming it.
    unsetenv("LANGUAGE");
    setenv("LC_ALL", "C.UTF-8", 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("QTEST_FUNCTION_TIMEOUT", "30000", 0);
    if (std::getenv("XDG_RUNTIME_DIR") == nullptr) {
        const std::string runtime =
            QDir::tempPath().toStdString() + "/stillpick-test-runtime-" + std::to_string(getuid());
        QDir().mkpath(QString::fromStdString(runtime));
        QFile::setPermissions(QString::fromStdString(runtime),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    }
}

// CI runs where every encoder and permission a test asks for is there (as root): a test that
// skips there has lost what it checks, so it fails.
class SkipFailsInCi : public ::testing::EmptyTestEventListener {
public:
    void OnTestEnd(const ::testing::TestInfo& info) override {
        if (info.result()->Skipped()) {
            ADD_FAILURE() << "skipped in CI, where nothing may be skipped";
        }
    }
};

bool InCi() {
    const char* ci = std::getenv("CI");
    return ci != nullptr && std::strcmp(ci, "true") == 0;
}

}  // namespace

int main(int argc, char** argv) {
    SetDefaultEnvironment();
    const std::string desktopFolders = UseOwnDesktopFolders();
    QApplication application(argc, argv);
    testing_support::SetUpTestProgram(application);
    ::testing::InitGoogleTest(&argc, argv);
    if (InCi()) {
        // Last in the list, so first to see a test's end (ends go in reverse order): the failure
        // is on the test's result before the printer reports it.
        ::testing::UnitTest::GetInstance()->listeners().Append(new SkipFailsInCi);
    }
    const int result = RUN_ALL_TESTS();
    std::error_code ignored;
    std::filesystem::remove_all(desktopFolders, ignored);
    return result;
}
