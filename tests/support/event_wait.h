// How long a test waits for an event before it fails: long enough for a sanitizer build on a
// busy machine (many times slower than a plain one), since a wait that ends early is a false
// failure and a wait for an event that does come costs nothing.
#pragma once

#include <chrono>

namespace testing_support {

inline constexpr std::chrono::milliseconds kEventWait{180000};
// The same, as QTest::qWaitFor takes it.
inline constexpr int kEventWaitMs = static_cast<int>(kEventWait.count());

}  // namespace testing_support
