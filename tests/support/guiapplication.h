#pragma once

// Widget tests need a QApplication; the test programs start without one. The first call makes it,
// on the offscreen platform that CTest sets, and it lives until the process ends.

#include <QtCore/QDeadlineTimer>
#include <QtWidgets/QApplication>

#include <functional>

namespace Nuvra::Test {

inline QApplication* ensureGuiApplication()
{
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        return app;
    static int argc = 1;
    static char name[] = "test";
    static char* argv[] = { name, nullptr };
    static QApplication* app = new QApplication(argc, argv);
    return app;
}

// Runs the event loop until the condition holds; false after the time-out.
inline bool processUntil(const std::function<bool()>& condition, int timeoutMs = 10000)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

} // namespace Nuvra::Test
