#pragma once

#include <QtCore/QtGlobal>

namespace Nuvra::Test {

// How much longer the window's thread takes over the same work in this build than in one without
// sanitizers: its processor time over the 24-megapixel load and save of the main window's test
// (LargePhotoLoadsAndSavesWhileTheEventLoopKeepsTurning records it as gui_thread_cpu_ms), timed in
// both builds on one machine.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr double BuildFactor = 3.5;
#elif defined(__SANITIZE_THREAD__)
inline constexpr double BuildFactor = 8.0;
#else
inline constexpr double BuildFactor = 1.0;
#endif

// A time limit stated for the product's build, in this build. Every upper bound a test puts on a
// measured time goes through it, so that it catches a hang and not a sanitizer build's or a
// loaded machine's slowness (scripts/check-time-limits.py, the CTest test time_limits, fails on a
// bound that does not); processUntil scales its time-out, and a wait through QTest::qWaitFor
// shorter than a hang guard of many seconds takes its time-out through it too.
constexpr qint64 scaledMs(qint64 productMs)
{
    return static_cast<qint64>(static_cast<double>(productMs) * BuildFactor);
}

} // namespace Nuvra::Test
