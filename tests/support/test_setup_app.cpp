// The set-up of a test program of the window: the program's own, in Japanese.
#include "tests/support/test_setup.h"

#include "app/stillpick_app.h"
#include "platform/ui_language.h"

namespace testing_support {

void SetUpTestProgram(QApplication& application) {
    CStillpickApp::SetUpFramework(application);
    InstallTranslations(UiLanguage::Japanese);
}

}  // namespace testing_support
