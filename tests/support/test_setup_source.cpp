// The set-up of a test program of the layers that read movies: the platform's part and FFmpeg's
// log, before any movie is opened, as the program sets itself up.
#include "tests/support/test_setup.h"

#include "source/ffmpeg_log.h"

namespace testing_support {

void SetUpTestProgram(QApplication& application) {
    SetUpPlatform(application);
    SetUpFfmpegLog();
}

}  // namespace testing_support
