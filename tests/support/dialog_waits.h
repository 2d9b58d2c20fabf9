// The waits for the dialog's own events: the frame count taken, the preview settled.
#pragma once

class CStillpickDlg;

namespace testing_support {

// Waits until the scan of the dialog's movie has ended and the dialog has taken its count: the
// bar's last frame is then the movie's counted last frame.
[[nodiscard]] bool WaitForFrameCount(CStillpickDlg& dialog);

// Waits until the dialog's preview has settled: every frame asked for has been read and shown,
// every single-frame export written and its problem, if any, told; no frame waits for the
// position line to rest.
[[nodiscard]] bool WaitForPreview(CStillpickDlg& dialog);

}  // namespace testing_support
