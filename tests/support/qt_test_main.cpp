// Test main: a QApplication on the offscreen platform, set up as the program sets itself up.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <cstdlib>
#include <string>

#include "app/stillpick_app.h"

namespace {

void SetDefaultEnvironment() {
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

}  // namespace

int main(int argc, char** argv) {
    SetDefaultEnvironment();
    QApplication application(argc, argv);
    CStillpickApp::SetUpFramework(application);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
