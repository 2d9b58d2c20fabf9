// Test main: a QApplication on the offscreen platform, set up as the program sets itself up.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/stillpick_app.h"
#include "app/ui_language.h"

namespace {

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
    QApplication application(argc, argv);
    CStillpickApp::SetUpFramework(application);
    InstallTranslations(UiLanguage::Japanese);
    ::testing::InitGoogleTest(&argc, argv);
    if (InCi()) {
        // Last in the list, so first to see a test's end (ends go in reverse order): the failure
        // is on the test's result before the printer reports it.
        ::testing::UnitTest::GetInstance()->listeners().Append(new SkipFailsInCi);
    }
    return RUN_ALL_TESTS();
}
