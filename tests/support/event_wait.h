// How long a test waits for an event before it fails, and the waits for events that tests share.
// The bound is long enough for a sanitizer build on a busy machine (many times slower than a
// plain one), since a wait that ends early is a false failure and a wait for an event that does
// come costs nothing.
#pragma once

#include <chrono>

class CStillpickDlg;

namespace testing_support {

inline constexpr std::chrono::milliseconds kEventWait{180000};
// The same, as QTest::qWaitFor takes it.
inline constexpr int kEventWaitMs = static_cast<int>(kEventWait.count());

// Handles events until a marker posted now comes out of the queue. The queue keeps its order, so
// every event posted before the call has then been handled, with all it set off at once: what
// has not happened by then was not caused by them. False when the marker never came.
[[nodiscard]] bool HandleEventsPostedSoFar();

// Waits until the scan of the dialog's movie has ended and the dialog has taken its count: the
// bar's last frame is then the movie's counted last frame.
[[nodiscard]] bool WaitForFrameCount(CStillpickDlg& dialog);

// Waits until the dialog's preview has settled: every frame asked for has been read and shown,
// every single-frame export written and its problem, if any, told; no frame waits for the
// position line to rest.
[[nodiscard]] bool WaitForPreview(CStillpickDlg& dialog);

}  // namespace testing_support
