#pragma once

// Tests of the model half that need an event loop (queued signals from a worker thread) but no
// widget: the first call makes a QCoreApplication, which lives until the process ends; a widget
// test's QApplication (guiapplication.h) serves as well.

#include "support/buildscale.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDeadlineTimer>

#include <functional>

namespace Nuvra::Test {

inline QCoreApplication* ensureCoreApplication()
{
    if (QCoreApplication* app = QCoreApplication::instance())
        return app;
    static int argc = 1;
    static char name[] = "test";
    static char* argv[] = { name, nullptr };
    static QCoreApplication* app = new QCoreApplication(argc, argv);
    return app;
}

// Runs the event loop until the condition holds; false after the time-out, stated for the
// product's build and scaled to this one.
inline bool processUntil(const std::function<bool()>& condition, int timeoutMs = 10000)
{
    QDeadlineTimer deadline(scaledMs(timeoutMs));
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

} // namespace Nuvra::Test
