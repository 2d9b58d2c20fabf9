// How long a test waits for an event before it fails, and the waits for events that tests share.
// The bound is long enough for a sanitizer build on a busy machine (many times slower than a
// plain one), since a wait that ends early is a false failure and a wait for an event that does
// come costs nothing.
#pragma once

#include <QDeadlineTimer>
#include <QTimer>
#include <chrono>
#include <functional>

class QWidget;

namespace testing_support {

inline constexpr std::chrono::milliseconds kEventWait{180000};
// The same, as QTest::qWaitFor takes it.
inline constexpr int kEventWaitMs = static_cast<int>(kEventWait.count());

// Handles events until a marker posted now comes out of the queue. The queue keeps its order, so
// every event posted before the call has then been handled, with all it set off at once: what
// has not happened by then was not caused by them. False when the marker never came.
[[nodiscard]] bool HandleEventsPostedSoFar();

// Answers the next modal window from within the event loop that shows it: made before the call
// that opens the window, it hands `answer` the active modal widget (or null) every 20 ms until
// `answer` says it has answered. When the wait ends first, whatever is modal is closed, so that
// the call returns and the test can fail on what it did not see.
class ModalAnswer {
public:
    explicit ModalAnswer(std::function<bool(QWidget* modal)> answer);

private:
    std::function<bool(QWidget*)> m_answer;
    QDeadlineTimer m_deadline;
    QTimer m_timer;
};

}  // namespace testing_support
