// The set-up of a test program of the layers that read no movie: the platform's part alone.
#include "tests/support/test_setup.h"

namespace testing_support {

void SetUpTestProgram(QApplication& application) {
    SetUpPlatform(application);
}

}  // namespace testing_support
