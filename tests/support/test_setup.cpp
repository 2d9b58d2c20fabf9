// The platform's part of the test programs' set-up.
#include "tests/support/test_setup.h"

#include <clocale>

#include "platform/classic_look.h"
#include "platform/ui_language.h"

namespace testing_support {

void SetUpPlatform(QApplication&) {
    std::setlocale(LC_NUMERIC, "C");
    platform::UseClassicLook();
    InstallTranslations(UiLanguage::Japanese);
}

}  // namespace testing_support
