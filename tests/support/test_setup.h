// The test programs' set-up, after the application object and before the first test: what the
// layers a program tests need of the program's own start-up.
#pragma once

class QApplication;

namespace testing_support {

// The platform's part, which every test program takes: the C number locale, the dialogs' look,
// and Qt's own texts in Japanese as the program shows them.
void SetUpPlatform(QApplication& application);

// What the program's layers need: one definition for each kind of test program
// (test_setup_platform.cpp, test_setup_source.cpp, test_setup_app.cpp).
void SetUpTestProgram(QApplication& application);

}  // namespace testing_support
